// The opcode table; see opcodes.h. One row per opcode byte, in order.
#include "opcodes.h"

const OpcodeInfo opcodes[256] = {
    // 0x00 .. 0x0F
    {"nop", "NOP", Operands::none},  // 0x00
    {"aconst_null", "ACONST_NULL", Operands::none},  // 0x01
    {"iconst_m1", "ICONST_m1", Operands::none},  // 0x02
    {"iconst_0", "ICONST_0", Operands::none},  // 0x03
    {"iconst_1", "ICONST_1", Operands::none},  // 0x04
    {"iconst_2", "ICONST_2", Operands::none},  // 0x05
    {"iconst_3", "ICONST_3", Operands::none},  // 0x06
    {"iconst_4", "ICONST_4", Operands::none},  // 0x07
    {"iconst_5", "ICONST_5", Operands::none},  // 0x08
    {"lconst_0", "LCONST_0", Operands::none},  // 0x09
    {"lconst_1", "LCONST_1", Operands::none},  // 0x0A
    {"fconst_0", "FCONST_0", Operands::none},  // 0x0B
    {"fconst_1", "FCONST_1", Operands::none},  // 0x0C
    {"fconst_2", "FCONST_2", Operands::none},  // 0x0D
    {"dconst_0", "DCONST_0", Operands::none},  // 0x0E
    {"dconst_1", "DCONST_1", Operands::none},  // 0x0F
    // 0x10 .. 0x1F
    {"bipush", "BIPUSH", Operands::byte},  // 0x10
    {"sipush", "SIPUSH", Operands::short2},  // 0x11
    {"ldc", "LDC", Operands::pool1},  // 0x12
    {"ldc_w", "LDC_W", Operands::pool2},  // 0x13
    {"ldc2_w", "LDC2_W", Operands::pool2},  // 0x14
    {"iload", "ILOAD", Operands::local},  // 0x15
    {"lload", "LLOAD", Operands::local},  // 0x16
    {"fload", "ILOAD", Operands::local},  // 0x17
    {"dload", "LLOAD", Operands::local},  // 0x18
    {"aload", "ALOAD", Operands::local},  // 0x19
    {"iload_0", "ILOAD_0", Operands::none},  // 0x1A
    {"iload_1", "ILOAD_1", Operands::none},  // 0x1B
    {"iload_2", "ILOAD_2", Operands::none},  // 0x1C
    {"iload_3", "ILOAD_3", Operands::none},  // 0x1D
    {"lload_0", "LLOAD_0", Operands::none},  // 0x1E
    {"lload_1", "LLOAD_1", Operands::none},  // 0x1F
    // 0x20 .. 0x2F
    {"lload_2", "LLOAD_2", Operands::none},  // 0x20
    {"lload_3", "LLOAD_3", Operands::none},  // 0x21
    {"fload_0", "ILOAD_0", Operands::none},  // 0x22
    {"fload_1", "ILOAD_1", Operands::none},  // 0x23
    {"fload_2", "ILOAD_2", Operands::none},  // 0x24
    {"fload_3", "ILOAD_3", Operands::none},  // 0x25
    {"dload_0", "LLOAD_0", Operands::none},  // 0x26
    {"dload_1", "LLOAD_1", Operands::none},  // 0x27
    {"dload_2", "LLOAD_2", Operands::none},  // 0x28
    {"dload_3", "LLOAD_3", Operands::none},  // 0x29
    {"aload_0", "ALOAD_0", Operands::none},  // 0x2A
    {"aload_1", "ALOAD_1", Operands::none},  // 0x2B
    {"aload_2", "ALOAD_2", Operands::none},  // 0x2C
    {"aload_3", "ALOAD_3", Operands::none},  // 0x2D
    {"iaload", "IALOAD", Operands::none},  // 0x2E
    {"laload", "LALOAD", Operands::none},  // 0x2F
    // 0x30 .. 0x3F
    {"faload", "IALOAD", Operands::none},  // 0x30
    {"daload", "LALOAD", Operands::none},  // 0x31
    {"aaload", "AALOAD", Operands::none},  // 0x32
    {"baload", "BALOAD", Operands::none},  // 0x33
    {"caload", "AALOAD", Operands::none},  // 0x34
    {"saload", "AALOAD", Operands::none},  // 0x35
    {"istore", "ISTORE", Operands::local},  // 0x36
    {"lstore", "LSTORE", Operands::local},  // 0x37
    {"fstore", "ISTORE", Operands::local},  // 0x38
    {"dstore", "LSTORE", Operands::local},  // 0x39
    {"astore", "ASTORE", Operands::local},  // 0x3A
    {"istore_0", "ISTORE_0", Operands::none},  // 0x3B
    {"istore_1", "ISTORE_1", Operands::none},  // 0x3C
    {"istore_2", "ISTORE_2", Operands::none},  // 0x3D
    {"istore_3", "ISTORE_3", Operands::none},  // 0x3E
    {"lstore_0", "LSTORE_0", Operands::none},  // 0x3F
    // 0x40 .. 0x4F
    {"lstore_1", "LSTORE_1", Operands::none},  // 0x40
    {"lstore_2", "LSTORE_2", Operands::none},  // 0x41
    {"lstore_3", "LSTORE_3", Operands::none},  // 0x42
    {"fstore_0", "ISTORE_0", Operands::none},  // 0x43
    {"fstore_1", "ISTORE_1", Operands::none},  // 0x44
    {"fstore_2", "ISTORE_2", Operands::none},  // 0x45
    {"fstore_3", "ISTORE_3", Operands::none},  // 0x46
    {"dstore_0", "LSTORE_0", Operands::none},  // 0x47
    {"dstore_1", "LSTORE_1", Operands::none},  // 0x48
    {"dstore_2", "LSTORE_2", Operands::none},  // 0x49
    {"dstore_3", "LSTORE_3", Operands::none},  // 0x4A
    {"astore_0", "ASTORE_0", Operands::none},  // 0x4B
    {"astore_1", "ASTORE_1", Operands::none},  // 0x4C
    {"astore_2", "ASTORE_2", Operands::none},  // 0x4D
    {"astore_3", "ASTORE_3", Operands::none},  // 0x4E
    {"iastore", "IASTORE", Operands::none},  // 0x4F
    // 0x50 .. 0x5F
    {"lastore", "LASTORE", Operands::none},  // 0x50
    {"fastore", "IASTORE", Operands::none},  // 0x51
    {"dastore", "LASTORE", Operands::none},  // 0x52
    {"aastore", "AASTORE", Operands::none},  // 0x53
    {"bastore", "BASTORE", Operands::none},  // 0x54
    {"castore", "AASTORE", Operands::none},  // 0x55
    {"sastore", "AASTORE", Operands::none},  // 0x56
    {"pop", "POP", Operands::none},  // 0x57
    {"pop2", "POP2", Operands::none},  // 0x58
    {"dup", "DUP", Operands::none},  // 0x59
    {"dup_x1", "DUP_X1", Operands::none},  // 0x5A
    {"dup_x2", "DUP_X2", Operands::none},  // 0x5B
    {"dup2", "DUP2", Operands::none},  // 0x5C
    {"dup2_x1", "DUP2_X1", Operands::none},  // 0x5D
    {"dup2_x2", "DUP2_X2", Operands::none},  // 0x5E
    {"swap", "SWAP", Operands::none},  // 0x5F
    // 0x60 .. 0x6F
    {"iadd", "IADD", Operands::none},  // 0x60
    {"ladd", "LADD", Operands::none},  // 0x61
    {"fadd", "FADD", Operands::none},  // 0x62
    {"dadd", "DADD", Operands::none},  // 0x63
    {"isub", "ISUB", Operands::none},  // 0x64
    {"lsub", "LSUB", Operands::none},  // 0x65
    {"fsub", "FSUB", Operands::none},  // 0x66
    {"dsub", "DSUB", Operands::none},  // 0x67
    {"imul", "IMUL", Operands::none},  // 0x68
    {"lmul", "LMUL", Operands::none},  // 0x69
    {"fmul", "FMUL", Operands::none},  // 0x6A
    {"dmul", "DMUL", Operands::none},  // 0x6B
    {"idiv", "IDIV", Operands::none},  // 0x6C
    {"ldiv", "LDIV", Operands::none},  // 0x6D
    {"fdiv", "FDIV", Operands::none},  // 0x6E
    {"ddiv", "DDIV", Operands::none},  // 0x6F
    // 0x70 .. 0x7F
    {"irem", "IREM", Operands::none},  // 0x70
    {"lrem", "LREM", Operands::none},  // 0x71
    {"frem", "FREM", Operands::none},  // 0x72
    {"drem", "DREM", Operands::none},  // 0x73
    {"ineg", "INEG", Operands::none},  // 0x74
    {"lneg", "LNEG", Operands::none},  // 0x75
    {"fneg", "FNEG", Operands::none},  // 0x76
    {"dneg", "FNEG", Operands::none},  // 0x77
    {"ishl", "ISHL", Operands::none},  // 0x78
    {"lshl", "LSHL", Operands::none},  // 0x79
    {"ishr", "ISHR", Operands::none},  // 0x7A
    {"lshr", "LSHR", Operands::none},  // 0x7B
    {"iushr", "ISHR", Operands::none},  // 0x7C
    {"lushr", "LSHR", Operands::none},  // 0x7D
    {"iand", "IAND", Operands::none},  // 0x7E
    {"land", "LAND", Operands::none},  // 0x7F
    // 0x80 .. 0x8F
    {"ior", "IOR", Operands::none},  // 0x80
    {"lor", "LOR", Operands::none},  // 0x81
    {"ixor", "XOR", Operands::none},  // 0x82
    {"lxor", "XOR", Operands::none},  // 0x83
    {"iinc", "IINC", Operands::iinc},  // 0x84
    {"i2l", "I2L", Operands::none},  // 0x85
    {"i2f", "I2F", Operands::none},  // 0x86
    {"i2d", "I2D", Operands::none},  // 0x87
    {"l2i", "L2I", Operands::none},  // 0x88
    {"l2f", "L2F", Operands::none},  // 0x89
    {"l2d", "L2D", Operands::none},  // 0x8A
    {"f2i", "F2I", Operands::none},  // 0x8B
    {"f2l", "F2L", Operands::none},  // 0x8C
    {"f2d", "F2D", Operands::none},  // 0x8D
    {"d2i", "D2I", Operands::none},  // 0x8E
    {"d2l", "D2L", Operands::none},  // 0x8F
    // 0x90 .. 0x9F
    {"d2f", "D2F", Operands::none},  // 0x90
    {"i2b", "I2B", Operands::none},  // 0x91
    {"i2c", "I2C", Operands::none},  // 0x92
    {"i2s", "I2C", Operands::none},  // 0x93
    {"lcmp", "LCMP", Operands::none},  // 0x94
    {"fcmpl", "FCMP", Operands::none},  // 0x95
    {"fcmpg", "FCMP", Operands::none},  // 0x96
    {"dcmpl", "DCMP", Operands::none},  // 0x97
    {"dcmpg", "DCMP", Operands::none},  // 0x98
    {"ifeq", "IF_EQ", Operands::branch},  // 0x99
    {"ifne", "IF_NE", Operands::branch},  // 0x9A
    {"iflt", "IF_LT", Operands::branch},  // 0x9B
    {"ifge", "IF_GE", Operands::branch},  // 0x9C
    {"ifgt", "IF_GT", Operands::branch},  // 0x9D
    {"ifle", "IF_LE", Operands::branch},  // 0x9E
    {"if_icmpeq", "IF_ICMPEQ", Operands::branch},  // 0x9F
    // 0xA0 .. 0xAF
    {"if_icmpne", "IF_ICMPNE", Operands::branch},  // 0xA0
    {"if_icmplt", "IF_ICMPLT", Operands::branch},  // 0xA1
    {"if_icmpge", "IF_ICMPGE", Operands::branch},  // 0xA2
    {"if_icmpgt", "IF_ICMPGT", Operands::branch},  // 0xA3
    {"if_icmple", "IF_ICMPLE", Operands::branch},  // 0xA4
    {"if_acmpeq", "IF_ACMPEQ", Operands::branch},  // 0xA5
    {"if_acmpne", "IF_ACMPNE", Operands::branch},  // 0xA6
    {"goto", "GOTO", Operands::branch},  // 0xA7
    {"jsr", "JSR", Operands::branch},  // 0xA8
    {"ret", "RET", Operands::none},  // 0xA9
    {"tableswitch", "TABLESWITCH", Operands::tableswitch},  // 0xAA
    {"lookupswitch", "LOOKUPSWITCH", Operands::lookupswitch},  // 0xAB
    {"ireturn", "UNDER CONSTRUCTION", Operands::none},  // 0xAC
    {"lreturn", "UNDER CONSTRUCTION", Operands::none},  // 0xAD
    {"freturn", "UNDER CONSTRUCTION", Operands::none},  // 0xAE
    {"dreturn", "UNDER CONSTRUCTION", Operands::none},  // 0xAF
    // 0xB0 .. 0xBF
    {"areturn", "UNDER CONSTRUCTION", Operands::none},  // 0xB0
    {"return", "UNDER CONSTRUCTION", Operands::none},  // 0xB1
    {"getstatic", "UNDER CONSTRUCTION", Operands::none},  // 0xB2
    {"putstatic", "UNDER CONSTRUCTION", Operands::none},  // 0xB3
    {"getfield", "UNDER CONSTRUCTION", Operands::none},  // 0xB4
    {"putfield", "UNDER CONSTRUCTION", Operands::none},  // 0xB5
    {"invokevirtual", "UNDER CONSTRUCTION", Operands::none},  // 0xB6
    {"invokespecial", "UNDER CONSTRUCTION", Operands::none},  // 0xB7
    {"invokestatic", "UNDER CONSTRUCTION", Operands::none},  // 0xB8
    {"invokeinterface", "INVOKEKINTERFACE", Operands::none},  // 0xB9
    {"invokedynamic", "UNDER CONSTRUCTION", Operands::none},  // 0xBA
    {"new", "UNDER CONSTRUCTION", Operands::none},  // 0xBB
    {"newarray", "UNDER CONSTRUCTION", Operands::none},  // 0xBC
    {"anewarray", "UNDER CONSTRUCTION", Operands::none},  // 0xBD
    {"arraylength", "UNDER CONSTRUCTION", Operands::none},  // 0xBE
    {"athrow", "UNDER CONSTRUCTION", Operands::none},  // 0xBF
    // 0xC0 .. 0xCF
    {"checkcast", "UNDER CONSTRUCTION", Operands::none},  // 0xC0
    {"instanceof", "UNDER CONSTRUCTION", Operands::none},  // 0xC1
    {"monitorenter", "UNDER CONSTRUCTION", Operands::none},  // 0xC2
    {"monitorexit", "UNDER CONSTRUCTION", Operands::none},  // 0xC3
    {"wide", "WIDE", Operands::none},  // 0xC4
    {"multianewarray", "UNDER CONSTRUCTION", Operands::none},  // 0xC5
    {"ifnull", "IFNULL", Operands::branch},  // 0xC6
    {"ifnonnull", "IFNONNULL", Operands::branch},  // 0xC7
    {"goto_w", "UNDER CONSTRUCTION", Operands::none},  // 0xC8
    {"jsr_w", "UNDER CONSTRUCTION", Operands::none},  // 0xC9
    {"breakpoint", "UNDER CONSTRUCTION", Operands::none},  // 0xCA
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xCB
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xCC
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xCD
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xCE
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xCF
    // 0xD0 .. 0xDF
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xD0
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xD1
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xD2
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xD3
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xD4
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xD5
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xD6
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xD7
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xD8
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xD9
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xDA
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xDB
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xDC
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xDD
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xDE
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xDF
    // 0xE0 .. 0xEF
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xE0
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xE1
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xE2
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xE3
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xE4
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xE5
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xE6
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xE7
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xE8
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xE9
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xEA
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xEB
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xEC
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xED
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xEE
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xEF
    // 0xF0 .. 0xFF
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xF0
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xF1
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xF2
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xF3
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xF4
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xF5
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xF6
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xF7
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xF8
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xF9
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xFA
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xFB
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xFC
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // 0xFD
    {"impdep1", "UNDER CONSTRUCTION", Operands::none},  // 0xFE
    {"impdep2", "UNDER CONSTRUCTION", Operands::none},  // 0xFF
};

int operandbytes(uint8_t opcode, bool wide) {
    switch (opcodes[opcode].operands) {
        case Operands::none: return 0;
        case Operands::byte: return 1;
        case Operands::short2: return 2;
        case Operands::pool1: return 1;
        case Operands::pool2: return 2;
        case Operands::local: return wide ? 2 : 1;
        case Operands::iinc: return wide ? 4 : 2;
        case Operands::branch: return 2;
        case Operands::tableswitch: return 7;
        case Operands::lookupswitch: return 8;
    }
    return 0;
}
