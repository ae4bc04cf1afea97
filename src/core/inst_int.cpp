// Int arithmetic, shifts, logic and IINC.

// Not written yet: each handler reports as not implemented until it is.
#include "handlers.h"

void JVM_IADD(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_ISUB(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_IMUL(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_IDIV(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_IREM(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_INEG(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_ISHL(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_ISHR(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_IAND(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_IOR(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_IXOR(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_IINC(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
