// The class file's opcodes as the Java translation sees them: one row per
// opcode, in order (javalowering.h has the columns). A row says how long the
// instruction is in the class file (fixed operand bytes, or the rule of
// tableswitch, lookupswitch and wide), where it goes next (for decoding the
// branch targets and for the halt at the end of the code), whether wide may
// come before it, and the function that lowers it (javalower.cpp); the
// refuse* functions say what the machine does not support. Supporting a new
// Java construct means changing its rows and writing their lowering.
#include "javalowering.h"

namespace javatranslation {

namespace {
using L = JavaLength;
using F = Flow;
}  // namespace

const JavaOpcode javaopcodes[JAVAOPCODES] = {
    // 0x00 .. 0x0F
    {"nop", L::fixed, 0, F::on, false, lowerasis},  // 0x00
    {"aconst_null", L::fixed, 0, F::on, false, lowernull},  // 0x01
    {"iconst_m1", L::fixed, 0, F::on, false, lowerconstant},  // 0x02
    {"iconst_0", L::fixed, 0, F::on, false, lowerconstant},  // 0x03
    {"iconst_1", L::fixed, 0, F::on, false, lowerconstant},  // 0x04
    {"iconst_2", L::fixed, 0, F::on, false, lowerconstant},  // 0x05
    {"iconst_3", L::fixed, 0, F::on, false, lowerconstant},  // 0x06
    {"iconst_4", L::fixed, 0, F::on, false, lowerconstant},  // 0x07
    {"iconst_5", L::fixed, 0, F::on, false, lowerconstant},  // 0x08
    {"lconst_0", L::fixed, 0, F::on, false, lowerconstant},  // 0x09
    {"lconst_1", L::fixed, 0, F::on, false, lowerconstant},  // 0x0A
    {"fconst_0", L::fixed, 0, F::on, false, lowerconstant},  // 0x0B
    {"fconst_1", L::fixed, 0, F::on, false, lowerconstant},  // 0x0C
    {"fconst_2", L::fixed, 0, F::on, false, lowerconstant},  // 0x0D
    {"dconst_0", L::fixed, 0, F::on, false, lowerconstant},  // 0x0E
    {"dconst_1", L::fixed, 0, F::on, false, lowerconstant},  // 0x0F
    // 0x10 .. 0x1F
    {"bipush", L::fixed, 1, F::on, false, lowerpush},  // 0x10
    {"sipush", L::fixed, 2, F::on, false, lowerpush},  // 0x11
    {"ldc", L::fixed, 1, F::on, false, lowerldc},  // 0x12
    {"ldc_w", L::fixed, 2, F::on, false, lowerldc},  // 0x13
    {"ldc2_w", L::fixed, 2, F::on, false, lowerldc},  // 0x14
    {"iload", L::fixed, 1, F::on, true, lowerload},  // 0x15
    {"lload", L::fixed, 1, F::on, true, lowerload},  // 0x16
    {"fload", L::fixed, 1, F::on, true, lowerload},  // 0x17
    {"dload", L::fixed, 1, F::on, true, lowerload},  // 0x18
    {"aload", L::fixed, 1, F::on, true, lowerrefload},  // 0x19
    {"iload_0", L::fixed, 0, F::on, false, lowerloadn},  // 0x1A
    {"iload_1", L::fixed, 0, F::on, false, lowerloadn},  // 0x1B
    {"iload_2", L::fixed, 0, F::on, false, lowerloadn},  // 0x1C
    {"iload_3", L::fixed, 0, F::on, false, lowerloadn},  // 0x1D
    {"lload_0", L::fixed, 0, F::on, false, lowerloadn},  // 0x1E
    {"lload_1", L::fixed, 0, F::on, false, lowerloadn},  // 0x1F
    // 0x20 .. 0x2F
    {"lload_2", L::fixed, 0, F::on, false, lowerloadn},  // 0x20
    {"lload_3", L::fixed, 0, F::on, false, lowerloadn},  // 0x21
    {"fload_0", L::fixed, 0, F::on, false, lowerloadn},  // 0x22
    {"fload_1", L::fixed, 0, F::on, false, lowerloadn},  // 0x23
    {"fload_2", L::fixed, 0, F::on, false, lowerloadn},  // 0x24
    {"fload_3", L::fixed, 0, F::on, false, lowerloadn},  // 0x25
    {"dload_0", L::fixed, 0, F::on, false, lowerloadn},  // 0x26
    {"dload_1", L::fixed, 0, F::on, false, lowerloadn},  // 0x27
    {"dload_2", L::fixed, 0, F::on, false, lowerloadn},  // 0x28
    {"dload_3", L::fixed, 0, F::on, false, lowerloadn},  // 0x29
    {"aload_0", L::fixed, 0, F::on, false, lowerrefload},  // 0x2A
    {"aload_1", L::fixed, 0, F::on, false, lowerrefload},  // 0x2B
    {"aload_2", L::fixed, 0, F::on, false, lowerrefload},  // 0x2C
    {"aload_3", L::fixed, 0, F::on, false, lowerrefload},  // 0x2D
    {"iaload", L::fixed, 0, F::on, false, lowerarrayload},  // 0x2E
    {"laload", L::fixed, 0, F::on, false, lowerarrayload},  // 0x2F
    // 0x30 .. 0x3F
    {"faload", L::fixed, 0, F::on, false, lowerarrayload},  // 0x30
    {"daload", L::fixed, 0, F::on, false, lowerarrayload},  // 0x31
    {"aaload", L::fixed, 0, F::on, false, lowerarrayload},  // 0x32
    {"baload", L::fixed, 0, F::on, false, lowerarrayload},  // 0x33
    {"caload", L::fixed, 0, F::on, false, lowerarrayload},  // 0x34
    {"saload", L::fixed, 0, F::on, false, lowerarrayload},  // 0x35
    {"istore", L::fixed, 1, F::on, true, lowerstore},  // 0x36
    {"lstore", L::fixed, 1, F::on, true, lowerstore},  // 0x37
    {"fstore", L::fixed, 1, F::on, true, lowerstore},  // 0x38
    {"dstore", L::fixed, 1, F::on, true, lowerstore},  // 0x39
    {"astore", L::fixed, 1, F::on, true, lowerrefstore},  // 0x3A
    {"istore_0", L::fixed, 0, F::on, false, lowerstoren},  // 0x3B
    {"istore_1", L::fixed, 0, F::on, false, lowerstoren},  // 0x3C
    {"istore_2", L::fixed, 0, F::on, false, lowerstoren},  // 0x3D
    {"istore_3", L::fixed, 0, F::on, false, lowerstoren},  // 0x3E
    {"lstore_0", L::fixed, 0, F::on, false, lowerstoren},  // 0x3F
    // 0x40 .. 0x4F
    {"lstore_1", L::fixed, 0, F::on, false, lowerstoren},  // 0x40
    {"lstore_2", L::fixed, 0, F::on, false, lowerstoren},  // 0x41
    {"lstore_3", L::fixed, 0, F::on, false, lowerstoren},  // 0x42
    {"fstore_0", L::fixed, 0, F::on, false, lowerstoren},  // 0x43
    {"fstore_1", L::fixed, 0, F::on, false, lowerstoren},  // 0x44
    {"fstore_2", L::fixed, 0, F::on, false, lowerstoren},  // 0x45
    {"fstore_3", L::fixed, 0, F::on, false, lowerstoren},  // 0x46
    {"dstore_0", L::fixed, 0, F::on, false, lowerstoren},  // 0x47
    {"dstore_1", L::fixed, 0, F::on, false, lowerstoren},  // 0x48
    {"dstore_2", L::fixed, 0, F::on, false, lowerstoren},  // 0x49
    {"dstore_3", L::fixed, 0, F::on, false, lowerstoren},  // 0x4A
    {"astore_0", L::fixed, 0, F::on, false, lowerrefstore},  // 0x4B
    {"astore_1", L::fixed, 0, F::on, false, lowerrefstore},  // 0x4C
    {"astore_2", L::fixed, 0, F::on, false, lowerrefstore},  // 0x4D
    {"astore_3", L::fixed, 0, F::on, false, lowerrefstore},  // 0x4E
    {"iastore", L::fixed, 0, F::on, false, lowerarraystore},  // 0x4F
    // 0x50 .. 0x5F
    {"lastore", L::fixed, 0, F::on, false, lowerarraystore},  // 0x50
    {"fastore", L::fixed, 0, F::on, false, lowerarraystore},  // 0x51
    {"dastore", L::fixed, 0, F::on, false, lowerarraystore},  // 0x52
    {"aastore", L::fixed, 0, F::on, false, lowerarraystore},  // 0x53
    {"bastore", L::fixed, 0, F::on, false, lowerarraystore},  // 0x54
    {"castore", L::fixed, 0, F::on, false, lowerarraystore},  // 0x55
    {"sastore", L::fixed, 0, F::on, false, lowerarraystore},  // 0x56
    {"pop", L::fixed, 0, F::on, false, lowerpop},  // 0x57
    {"pop2", L::fixed, 0, F::on, false, lowerpop2},  // 0x58
    {"dup", L::fixed, 0, F::on, false, lowerdup},  // 0x59
    {"dup_x1", L::fixed, 0, F::on, false, lowershuffle},  // 0x5A
    {"dup_x2", L::fixed, 0, F::on, false, lowershuffle},  // 0x5B
    {"dup2", L::fixed, 0, F::on, false, lowerdup},  // 0x5C
    {"dup2_x1", L::fixed, 0, F::on, false, lowershuffle},  // 0x5D
    {"dup2_x2", L::fixed, 0, F::on, false, lowershuffle},  // 0x5E
    {"swap", L::fixed, 0, F::on, false, lowershuffle},  // 0x5F
    // 0x60 .. 0x6F
    {"iadd", L::fixed, 0, F::on, false, lowerasis},  // 0x60
    {"ladd", L::fixed, 0, F::on, false, lowerasis},  // 0x61
    {"fadd", L::fixed, 0, F::on, false, lowerasis},  // 0x62
    {"dadd", L::fixed, 0, F::on, false, lowerasis},  // 0x63
    {"isub", L::fixed, 0, F::on, false, lowerasis},  // 0x64
    {"lsub", L::fixed, 0, F::on, false, lowerasis},  // 0x65
    {"fsub", L::fixed, 0, F::on, false, lowerasis},  // 0x66
    {"dsub", L::fixed, 0, F::on, false, lowerasis},  // 0x67
    {"imul", L::fixed, 0, F::on, false, lowerasis},  // 0x68
    {"lmul", L::fixed, 0, F::on, false, lowerasis},  // 0x69
    {"fmul", L::fixed, 0, F::on, false, lowerasis},  // 0x6A
    {"dmul", L::fixed, 0, F::on, false, lowerasis},  // 0x6B
    {"idiv", L::fixed, 0, F::on, false, lowerasis},  // 0x6C
    {"ldiv", L::fixed, 0, F::on, false, lowerasis},  // 0x6D
    {"fdiv", L::fixed, 0, F::on, false, lowerasis},  // 0x6E
    {"ddiv", L::fixed, 0, F::on, false, lowerasis},  // 0x6F
    // 0x70 .. 0x7F
    {"irem", L::fixed, 0, F::on, false, lowerasis},  // 0x70
    {"lrem", L::fixed, 0, F::on, false, lowerasis},  // 0x71
    {"frem", L::fixed, 0, F::on, false, lowerasis},  // 0x72
    {"drem", L::fixed, 0, F::on, false, lowerasis},  // 0x73
    {"ineg", L::fixed, 0, F::on, false, lowerasis},  // 0x74
    {"lneg", L::fixed, 0, F::on, false, lowerasis},  // 0x75
    {"fneg", L::fixed, 0, F::on, false, lowerasis},  // 0x76
    {"dneg", L::fixed, 0, F::on, false, lowerasis},  // 0x77
    {"ishl", L::fixed, 0, F::on, false, lowerintshift},  // 0x78
    {"lshl", L::fixed, 0, F::on, false, lowerlongshift},  // 0x79
    {"ishr", L::fixed, 0, F::on, false, lowerintshift},  // 0x7A
    {"lshr", L::fixed, 0, F::on, false, lowerlongshift},  // 0x7B
    {"iushr", L::fixed, 0, F::on, false, lowerintushr},  // 0x7C
    {"lushr", L::fixed, 0, F::on, false, lowerlongushr},  // 0x7D
    {"iand", L::fixed, 0, F::on, false, lowerasis},  // 0x7E
    {"land", L::fixed, 0, F::on, false, lowerasis},  // 0x7F
    // 0x80 .. 0x8F
    {"ior", L::fixed, 0, F::on, false, lowerasis},  // 0x80
    {"lor", L::fixed, 0, F::on, false, lowerasis},  // 0x81
    {"ixor", L::fixed, 0, F::on, false, lowerasis},  // 0x82
    {"lxor", L::fixed, 0, F::on, false, lowerasis},  // 0x83
    {"iinc", L::fixed, 2, F::on, true, loweriinc},  // 0x84
    {"i2l", L::fixed, 0, F::on, false, lowerasis},  // 0x85
    {"i2f", L::fixed, 0, F::on, false, lowerasis},  // 0x86
    {"i2d", L::fixed, 0, F::on, false, lowerasis},  // 0x87
    {"l2i", L::fixed, 0, F::on, false, lowerasis},  // 0x88
    {"l2f", L::fixed, 0, F::on, false, lowerasis},  // 0x89
    {"l2d", L::fixed, 0, F::on, false, lowerasis},  // 0x8A
    {"f2i", L::fixed, 0, F::on, false, lowertoint},  // 0x8B
    {"f2l", L::fixed, 0, F::on, false, lowerasis},  // 0x8C
    {"f2d", L::fixed, 0, F::on, false, lowerasis},  // 0x8D
    {"d2i", L::fixed, 0, F::on, false, lowertoint},  // 0x8E
    {"d2l", L::fixed, 0, F::on, false, lowerasis},  // 0x8F
    // 0x90 .. 0x9F
    {"d2f", L::fixed, 0, F::on, false, lowerasis},  // 0x90
    {"i2b", L::fixed, 0, F::on, false, lowersignednarrow},  // 0x91
    {"i2c", L::fixed, 0, F::on, false, loweri2c},  // 0x92
    {"i2s", L::fixed, 0, F::on, false, lowersignednarrow},  // 0x93
    {"lcmp", L::fixed, 0, F::on, false, lowerasis},  // 0x94
    {"fcmpl", L::fixed, 0, F::on, false, lowerasis},  // 0x95
    {"fcmpg", L::fixed, 0, F::on, false, lowerasis},  // 0x96
    {"dcmpl", L::fixed, 0, F::on, false, lowerasis},  // 0x97
    {"dcmpg", L::fixed, 0, F::on, false, lowerasis},  // 0x98
    {"ifeq", L::fixed, 2, F::branch, false, lowerifzero},  // 0x99
    {"ifne", L::fixed, 2, F::branch, false, lowerifzero},  // 0x9A
    {"iflt", L::fixed, 2, F::branch, false, lowerifzero},  // 0x9B
    {"ifge", L::fixed, 2, F::branch, false, lowerifzero},  // 0x9C
    {"ifgt", L::fixed, 2, F::branch, false, lowerifzero},  // 0x9D
    {"ifle", L::fixed, 2, F::branch, false, lowerifzero},  // 0x9E
    {"if_icmpeq", L::fixed, 2, F::branch, false, lowerificmp},  // 0x9F
    // 0xA0 .. 0xAF
    {"if_icmpne", L::fixed, 2, F::branch, false, lowerificmp},  // 0xA0
    {"if_icmplt", L::fixed, 2, F::branch, false, lowerificmp},  // 0xA1
    {"if_icmpge", L::fixed, 2, F::branch, false, lowerificmp},  // 0xA2
    {"if_icmpgt", L::fixed, 2, F::branch, false, lowerificmp},  // 0xA3
    {"if_icmple", L::fixed, 2, F::branch, false, lowerificmp},  // 0xA4
    {"if_acmpeq", L::fixed, 2, F::branch, false, lowerrefcompare},  // 0xA5
    {"if_acmpne", L::fixed, 2, F::branch, false, lowerrefcompare},  // 0xA6
    {"goto", L::fixed, 2, F::jump, false, lowergoto},  // 0xA7
    {"jsr", L::fixed, 2, F::branch, false, refusesubroutine},  // 0xA8
    {"ret", L::fixed, 1, F::on, true, refusesubroutine},  // 0xA9
    {"tableswitch", L::tableswitch, 0, F::switches, false, lowerswitch},  // 0xAA
    {"lookupswitch", L::lookupswitch, 0, F::switches, false, lowerswitch},  // 0xAB
    {"ireturn", L::fixed, 0, F::stop, false, lowerreturn},  // 0xAC
    {"lreturn", L::fixed, 0, F::stop, false, lowerreturn},  // 0xAD
    {"freturn", L::fixed, 0, F::stop, false, lowerreturn},  // 0xAE
    {"dreturn", L::fixed, 0, F::stop, false, lowerreturn},  // 0xAF
    // 0xB0 .. 0xBF
    {"areturn", L::fixed, 0, F::stop, false, lowerreturn},  // 0xB0
    {"return", L::fixed, 0, F::stop, false, lowerreturn},  // 0xB1
    {"getstatic", L::fixed, 2, F::on, false, lowergetstatic},  // 0xB2
    {"putstatic", L::fixed, 2, F::on, false, lowerstaticfield},  // 0xB3
    {"getfield", L::fixed, 2, F::on, false, lowerfield},  // 0xB4
    {"putfield", L::fixed, 2, F::on, false, lowerfield},  // 0xB5
    {"invokevirtual", L::fixed, 2, F::on, false, lowerinvokevirtual},  // 0xB6
    {"invokespecial", L::fixed, 2, F::on, false, lowerinvokespecial},  // 0xB7
    {"invokestatic", L::fixed, 2, F::on, false, lowerinvokestatic},  // 0xB8
    {"invokeinterface", L::fixed, 4, F::on, false, lowerinvokeinterface},  // 0xB9
    {"invokedynamic", L::fixed, 4, F::on, false, lowerconcat},  // 0xBA
    {"new", L::fixed, 2, F::on, false, lowernew},  // 0xBB
    {"newarray", L::fixed, 1, F::on, false, lowernewarray},  // 0xBC
    {"anewarray", L::fixed, 2, F::on, false, loweranewarray},  // 0xBD
    {"arraylength", L::fixed, 0, F::on, false, lowerarraylength},  // 0xBE
    {"athrow", L::fixed, 0, F::stop, false, lowerathrow},  // 0xBF
    // 0xC0 .. 0xCA
    {"checkcast", L::fixed, 2, F::on, false, lowercheckcast},  // 0xC0
    {"instanceof", L::fixed, 2, F::on, false, lowerinstanceof},  // 0xC1
    {"monitorenter", L::fixed, 0, F::on, false, refusemonitor},  // 0xC2
    {"monitorexit", L::fixed, 0, F::on, false, refusemonitor},  // 0xC3
    {"wide", L::wide, 0, F::on, false, lowerwide},  // 0xC4
    {"multianewarray", L::fixed, 3, F::on, false, lowermultianewarray},  // 0xC5
    {"ifnull", L::fixed, 2, F::branch, false, lowerifnull},  // 0xC6
    {"ifnonnull", L::fixed, 2, F::branch, false, lowerifnull},  // 0xC7
    {"goto_w", L::fixed, 4, F::jumpfar, false, lowergoto},  // 0xC8
    {"jsr_w", L::fixed, 4, F::branchfar, false, refusesubroutine},  // 0xC9
    {"breakpoint", L::fixed, 0, F::on, false, refuseimplementation},  // 0xCA
};

}  // namespace javatranslation
