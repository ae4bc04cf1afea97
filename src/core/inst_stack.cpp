// Operand stack manipulation: POP, POP2, the DUP forms and SWAP.

// Not written yet: each handler reports as not implemented until it is.
#include "handlers.h"

void JVM_POP(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_POP2(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_DUP(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_DUP_X1(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_DUP_X2(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_DUP2(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_DUP2_X1(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_DUP2_X2(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_SWAP(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
