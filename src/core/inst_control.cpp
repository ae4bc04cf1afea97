// Subroutines, switches, the WIDE prefix and the print instruction.

// Not written yet: each handler reports as not implemented until it is.
#include "handlers.h"

void JVM_JSR(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_RET(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_TABLESWITCH(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_LOOKUPSWITCH(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_INVOKEINTERFACE(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_WIDE(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
