// Operand stack manipulation: POP, POP2, the DUP forms and SWAP.
//
// These move raw bytes and never look at them. POP discards 2 bytes (a
// reference or a BIPUSH value) and POP2 discards 4; the discarded bytes stay
// in the image below the new top. Every duplicating and exchanging handler
// works on groups of 4 bytes, named from the top a (sp .. sp+3), b, c, d; the
// "2" forms move two groups at a time. Each pops what it takes into a scratch
// buffer (offset 0 = the old top, so the groups lie a, b, c, d) and rebuilds
// the stack with pushes, the group pushed last ending on top. A stack that
// does not hold what a handler takes, or has no room for what it adds, faults
// and the step is undone.
#include "handlers.h"

namespace {

constexpr int GROUP = 4;

// Raising sp past the end of the image is a pop of bytes that are not there,
// so the bytes go through poper, which faults on them.
void discard(JVM& m, int size, const char* mnemonic, const char* description) {
    uint8_t scratch[4];
    m.poper(size, scratch);
    m.messenger(mnemonic, nullptr, description, 1);
}

}  // namespace

void JVM_POP(JVM& myrefrence) {
    discard(myrefrence, 2, "POP", "Eliminate two bytes from the top of the stack.");
}

void JVM_POP2(JVM& myrefrence) {
    discard(myrefrence, 4, "POP2", "Eliminate four bytes from the top of the stack.");
}

void JVM_DUP(JVM& myrefrence) {
    uint8_t a[GROUP];
    myrefrence.poper(GROUP, a);
    myrefrence.pusher(GROUP, a);
    myrefrence.pusher(GROUP, a);
    myrefrence.messenger("DUP", nullptr, "Duplicate four bytes on the top of the stack.", 1);
}

void JVM_DUP_X1(JVM& myrefrence) {
    uint8_t ab[2 * GROUP];
    myrefrence.poper(2 * GROUP, ab);
    myrefrence.pusher(GROUP, ab);
    myrefrence.pusher(GROUP, ab + GROUP);
    myrefrence.pusher(GROUP, ab);
    myrefrence.messenger("DUP_X1", nullptr, "On the top of stack ba| --> aba|.", 1);
}

void JVM_DUP_X2(JVM& myrefrence) {
    uint8_t abc[3 * GROUP];
    myrefrence.poper(3 * GROUP, abc);
    myrefrence.pusher(GROUP, abc);
    myrefrence.pusher(GROUP, abc + 2 * GROUP);
    myrefrence.pusher(GROUP, abc + GROUP);
    myrefrence.pusher(GROUP, abc);
    myrefrence.messenger("DUP_X2", nullptr, "On the top of stack cba| --> acba|.", 1);
}

void JVM_DUP2(JVM& myrefrence) {
    uint8_t ab[2 * GROUP];
    myrefrence.poper(2 * GROUP, ab);
    myrefrence.pusher(2 * GROUP, ab);
    myrefrence.pusher(2 * GROUP, ab);
    myrefrence.messenger("DUP2", nullptr, "On the top of stack ba| --> baba|.", 1);
}

void JVM_DUP2_X1(JVM& myrefrence) {
    uint8_t abc[3 * GROUP];
    myrefrence.poper(3 * GROUP, abc);
    myrefrence.pusher(2 * GROUP, abc);
    myrefrence.pusher(3 * GROUP, abc);
    myrefrence.messenger("DUP2_X1", nullptr, "On the top of stack cba| --> bacba|.", 1);
}

void JVM_DUP2_X2(JVM& myrefrence) {
    uint8_t abcd[4 * GROUP];
    myrefrence.poper(4 * GROUP, abcd);
    myrefrence.pusher(2 * GROUP, abcd);
    myrefrence.pusher(4 * GROUP, abcd);
    myrefrence.messenger("DUP2_X2", nullptr, "On the top of stack dcba| --> badcba|.", 1);
}

void JVM_SWAP(JVM& myrefrence) {
    uint8_t ab[2 * GROUP];
    myrefrence.poper(2 * GROUP, ab);
    myrefrence.pusher(GROUP, ab);
    myrefrence.pusher(GROUP, ab + GROUP);
    myrefrence.messenger("SWAP", nullptr, "On the top of stack ba| --> ab|.", 1);
}
