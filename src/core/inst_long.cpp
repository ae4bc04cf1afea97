// Long (64-bit) arithmetic and its helpers longnegative, longadd, longsub.

// Not written yet: each handler reports as not implemented until it is.
#include "handlers.h"

void JVM_LADD(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_LSUB(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_LMUL(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_LDIV(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_LREM(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_LNEG(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_LSHL(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_LSHR(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_LAND(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_LOR(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_LXOR(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
