// Stores: from the operand stack into local variables and array elements.

// Not written yet: each handler reports as not implemented until it is.
#include "handlers.h"

void JVM_ISTORE(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_LSTORE(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_ASTORE(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_ISTORE_0(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_ISTORE_1(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_ISTORE_2(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_ISTORE_3(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_LSTORE_0(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_LSTORE_1(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_LSTORE_2(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_LSTORE_3(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_ASTORE_0(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_ASTORE_1(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_ASTORE_2(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_ASTORE_3(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_IASTORE(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_LASTORE(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_AASTORE(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_BASTORE(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
