// Type conversions between int, long, float, double, byte and char.

// Not written yet: each handler reports as not implemented until it is.
#include "handlers.h"

void JVM_I2L(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_I2F(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_I2D(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_L2I(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_L2F(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_L2D(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_F2I(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_F2L(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_F2D(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_D2I(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_D2L(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_D2F(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_I2B(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_I2C(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
