// Loads: local variables and array elements onto the operand stack.

// Not written yet: each handler reports as not implemented until it is.
#include "handlers.h"

void JVM_ILOAD(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_LLOAD(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_ALOAD(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_ILOAD_0(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_ILOAD_1(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_ILOAD_2(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_ILOAD_3(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_LLOAD_0(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_LLOAD_1(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_LLOAD_2(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_LLOAD_3(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_ALOAD_0(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_ALOAD_1(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_ALOAD_2(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_ALOAD_3(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_IALOAD(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_LALOAD(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_AALOAD(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_BALOAD(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
