// The report-only handlers (no operation, not implemented here, no instruction
// in the set) and the constant pushes.

// Not written yet: each handler reports as not implemented until it is.
#include "handlers.h"

void JVM_NOP(JVM& myrefrence) { myrefrence.messenger("NOP", nullptr, "No operation occured.", 1); }

void JVM_UNDERCONST(JVM& myrefrence) {
    myrefrence.messenger("UNDER CONSTRUCTION", nullptr,
                         "It's under construction circuit 1 didn't allow me to it :((.", 1);
}

void JVM_4ANOTHERPROCESSORS(JVM& myrefrence) {
    myrefrence.messenger("4ANOTHERPROCESSORS", nullptr, "Hopely you'll see it in the next processor.", 1);
}

void JVM_ACONST_NULL(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_ICONST_m1(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_ICONST_0(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_ICONST_1(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_ICONST_2(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_ICONST_3(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_ICONST_4(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_ICONST_5(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_LCONST_0(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_LCONST_1(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_FCONST_0(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_FCONST_1(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_FCONST_2(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_DCONST_0(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_DCONST_1(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_BIPUSH(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_SIPUSH(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_LDC(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_LDC_W(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
void JVM_LDC2_W(JVM& myrefrence) { JVM_UNDERCONST(myrefrence); }
