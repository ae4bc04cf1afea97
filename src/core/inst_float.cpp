// Float and double arithmetic.

// Not written yet: each handler reports as not implemented until it is.
#include "handlers.h"

void JVM_FADD(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_DADD(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_FSUB(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_DSUB(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_FMUL(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_DMUL(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_FDIV(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_DDIV(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_FREM(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_DREM(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_FNEG(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
