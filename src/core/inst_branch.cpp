// Comparisons and branches.

// Not written yet: each handler reports as not implemented until it is.
#include "handlers.h"

void JVM_LCMP(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_FCMP(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_DCMP(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_IF_EQ(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_IF_NE(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_IF_LT(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_IF_GE(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_IF_GT(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_IF_LE(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_IF_ICMPEQ(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_IF_ICMPNE(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_IF_ICMPLT(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_IF_ICMPGE(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_IF_ICMPGT(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_IF_ICMPLE(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_IF_ACMPEQ(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_IF_ACMPNE(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_GOTO(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_IFNULL(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_IFNONNULL(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
