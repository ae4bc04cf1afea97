// The opcode table; see opcodes.h. One row per opcode byte, in order.
#include "opcodes.h"

const OpcodeInfo opcodes[256] = {
    // 0x00 .. 0x0F
    {"nop", "NOP", Operands::none},  // 00
    {"aconst_null", "ACONST_NULL", Operands::none},  // 01
    {"iconst_m1", "ICONST_m1", Operands::none},  // 02
    {"iconst_0", "ICONST_0", Operands::none},  // 03
    {"iconst_1", "ICONST_1", Operands::none},  // 04
    {"iconst_2", "ICONST_2", Operands::none},  // 05
    {"iconst_3", "ICONST_3", Operands::none},  // 06
    {"iconst_4", "ICONST_4", Operands::none},  // 07
    {"iconst_5", "ICONST_5", Operands::none},  // 08
    {"lconst_0", "LCONST_0", Operands::none},  // 09
    {"lconst_1", "LCONST_1", Operands::none},  // 0A
    {"fconst_0", "FCONST_0", Operands::none},  // 0B
    {"fconst_1", "FCONST_1", Operands::none},  // 0C
    {"fconst_2", "FCONST_2", Operands::none},  // 0D
    {"dconst_0", "DCONST_0", Operands::none},  // 0E
    {"dconst_1", "DCONST_1", Operands::none},  // 0F
    // 0x10 .. 0x1F
    {"bipush", "BIPUSH", Operands::byte},  // 10
    {"sipush", "SIPUSH", Operands::short2},  // 11
    {"ldc", "LDC", Operands::pool1},  // 12
    {"ldc_w", "LDC_W", Operands::pool2},  // 13
    {"ldc2_w", "LDC2_W", Operands::pool2},  // 14
    {"iload", "ILOAD", Operands::local},  // 15
    {"lload", "LLOAD", Operands::local},  // 16
    {"fload", "ILOAD", Operands::local},  // 17
    {"dload", "LLOAD", Operands::local},  // 18
    {"aload", "ALOAD", Operands::local},  // 19
    {"iload_0", "ILOAD_0", Operands::none},  // 1A
    {"iload_1", "ILOAD_1", Operands::none},  // 1B
    {"iload_2", "ILOAD_2", Operands::none},  // 1C
    {"iload_3", "ILOAD_3", Operands::none},  // 1D
    {"lload_0", "LLOAD_0", Operands::none},  // 1E
    {"lload_1", "LLOAD_1", Operands::none},  // 1F
    // 0x20 .. 0x2F
    {"lload_2", "LLOAD_2", Operands::none},  // 20
    {"lload_3", "LLOAD_3", Operands::none},  // 21
    {"fload_0", "ILOAD_0", Operands::none},  // 22
    {"fload_1", "ILOAD_1", Operands::none},  // 23
    {"fload_2", "ILOAD_2", Operands::none},  // 24
    {"fload_3", "ILOAD_3", Operands::none},  // 25
    {"dload_0", "LLOAD_0", Operands::none},  // 26
    {"dload_1", "LLOAD_1", Operands::none},  // 27
    {"dload_2", "LLOAD_2", Operands::none},  // 28
    {"dload_3", "LLOAD_3", Operands::none},  // 29
    {"aload_0", "ALOAD_0", Operands::none},  // 2A
    {"aload_1", "ALOAD_1", Operands::none},  // 2B
    {"aload_2", "ALOAD_2", Operands::none},  // 2C
    {"aload_3", "ALOAD_3", Operands::none},  // 2D
    {"iaload", "IALOAD", Operands::none},  // 2E
    {"laload", "LALOAD", Operands::none},  // 2F
    // 0x30 .. 0x3F
    {"faload", "IALOAD", Operands::none},  // 30
    {"daload", "LALOAD", Operands::none},  // 31
    {"aaload", "AALOAD", Operands::none},  // 32
    {"baload", "BALOAD", Operands::none},  // 33
    {"caload", "AALOAD", Operands::none},  // 34
    {"saload", "AALOAD", Operands::none},  // 35
    {"istore", "ISTORE", Operands::local},  // 36
    {"lstore", "LSTORE", Operands::local},  // 37
    {"fstore", "ISTORE", Operands::local},  // 38
    {"dstore", "LSTORE", Operands::local},  // 39
    {"astore", "ASTORE", Operands::local},  // 3A
    {"istore_0", "ISTORE_0", Operands::none},  // 3B
    {"istore_1", "ISTORE_1", Operands::none},  // 3C
    {"istore_2", "ISTORE_2", Operands::none},  // 3D
    {"istore_3", "ISTORE_3", Operands::none},  // 3E
    {"lstore_0", "LSTORE_0", Operands::none},  // 3F
    // 0x40 .. 0x4F
    {"lstore_1", "LSTORE_1", Operands::none},  // 40
    {"lstore_2", "LSTORE_2", Operands::none},  // 41
    {"lstore_3", "LSTORE_3", Operands::none},  // 42
    {"fstore_0", "ISTORE_0", Operands::none},  // 43
    {"fstore_1", "ISTORE_1", Operands::none},  // 44
    {"fstore_2", "ISTORE_2", Operands::none},  // 45
    {"fstore_3", "ISTORE_3", Operands::none},  // 46
    {"dstore_0", "LSTORE_0", Operands::none},  // 47
    {"dstore_1", "LSTORE_1", Operands::none},  // 48
    {"dstore_2", "LSTORE_2", Operands::none},  // 49
    {"dstore_3", "LSTORE_3", Operands::none},  // 4A
    {"astore_0", "ASTORE_0", Operands::none},  // 4B
    {"astore_1", "ASTORE_1", Operands::none},  // 4C
    {"astore_2", "ASTORE_2", Operands::none},  // 4D
    {"astore_3", "ASTORE_3", Operands::none},  // 4E
    {"iastore", "IASTORE", Operands::none},  // 4F
    // 0x50 .. 0x5F
    {"lastore", "LASTORE", Operands::none},  // 50
    {"fastore", "IASTORE", Operands::none},  // 51
    {"dastore", "LASTORE", Operands::none},  // 52
    {"aastore", "AASTORE", Operands::none},  // 53
    {"bastore", "BASTORE", Operands::none},  // 54
    {"castore", "AASTORE", Operands::none},  // 55
    {"sastore", "AASTORE", Operands::none},  // 56
    {"pop", "POP", Operands::none},  // 57
    {"pop2", "POP2", Operands::none},  // 58
    {"dup", "DUP", Operands::none},  // 59
    {"dup_x1", "DUP_X1", Operands::none},  // 5A
    {"dup_x2", "DUP_X2", Operands::none},  // 5B
    {"dup2", "DUP2", Operands::none},  // 5C
    {"dup2_x1", "DUP2_X1", Operands::none},  // 5D
    {"dup2_x2", "DUP2_X2", Operands::none},  // 5E
    {"swap", "SWAP", Operands::none},  // 5F
    // 0x60 .. 0x6F
    {"iadd", "IADD", Operands::none},  // 60
    {"ladd", "LADD", Operands::none},  // 61
    {"fadd", "FADD", Operands::none},  // 62
    {"dadd", "DADD", Operands::none},  // 63
    {"isub", "ISUB", Operands::none},  // 64
    {"lsub", "LSUB", Operands::none},  // 65
    {"fsub", "FSUB", Operands::none},  // 66
    {"dsub", "DSUB", Operands::none},  // 67
    {"imul", "IMUL", Operands::none},  // 68
    {"lmul", "LMUL", Operands::none},  // 69
    {"fmul", "FMUL", Operands::none},  // 6A
    {"dmul", "DMUL", Operands::none},  // 6B
    {"idiv", "IDIV", Operands::none},  // 6C
    {"ldiv", "LDIV", Operands::none},  // 6D
    {"fdiv", "FDIV", Operands::none},  // 6E
    {"ddiv", "DDIV", Operands::none},  // 6F
    // 0x70 .. 0x7F
    {"irem", "IREM", Operands::none},  // 70
    {"lrem", "LREM", Operands::none},  // 71
    {"frem", "FREM", Operands::none},  // 72
    {"drem", "DREM", Operands::none},  // 73
    {"ineg", "INEG", Operands::none},  // 74
    {"lneg", "LNEG", Operands::none},  // 75
    {"fneg", "FNEG", Operands::none},  // 76
    {"dneg", "FNEG", Operands::none},  // 77
    {"ishl", "ISHL", Operands::none},  // 78
    {"lshl", "LSHL", Operands::none},  // 79
    {"ishr", "ISHR", Operands::none},  // 7A
    {"lshr", "LSHR", Operands::none},  // 7B
    {"iushr", "ISHR", Operands::none},  // 7C
    {"lushr", "LSHR", Operands::none},  // 7D
    {"iand", "IAND", Operands::none},  // 7E
    {"land", "LAND", Operands::none},  // 7F
    // 0x80 .. 0x8F
    {"ior", "IOR", Operands::none},  // 80
    {"lor", "LOR", Operands::none},  // 81
    {"ixor", "XOR", Operands::none},  // 82
    {"lxor", "XOR", Operands::none},  // 83
    {"iinc", "IINC", Operands::iinc},  // 84
    {"i2l", "I2L", Operands::none},  // 85
    {"i2f", "I2F", Operands::none},  // 86
    {"i2d", "I2D", Operands::none},  // 87
    {"l2i", "L2I", Operands::none},  // 88
    {"l2f", "L2F", Operands::none},  // 89
    {"l2d", "L2D", Operands::none},  // 8A
    {"f2i", "F2I", Operands::none},  // 8B
    {"f2l", "F2L", Operands::none},  // 8C
    {"f2d", "F2D", Operands::none},  // 8D
    {"d2i", "D2I", Operands::none},  // 8E
    {"d2l", "D2L", Operands::none},  // 8F
    // 0x90 .. 0x9F
    {"d2f", "D2F", Operands::none},  // 90
    {"i2b", "I2B", Operands::none},  // 91
    {"i2c", "I2C", Operands::none},  // 92
    {"i2s", "I2C", Operands::none},  // 93
    {"lcmp", "LCMP", Operands::none},  // 94
    {"fcmpl", "FCMP", Operands::none},  // 95
    {"fcmpg", "FCMP", Operands::none},  // 96
    {"dcmpl", "DCMP", Operands::none},  // 97
    {"dcmpg", "DCMP", Operands::none},  // 98
    {"ifeq", "IF_EQ", Operands::branch},  // 99
    {"ifne", "IF_NE", Operands::branch},  // 9A
    {"iflt", "IF_LT", Operands::branch},  // 9B
    {"ifge", "IF_GE", Operands::branch},  // 9C
    {"ifgt", "IF_GT", Operands::branch},  // 9D
    {"ifle", "IF_LE", Operands::branch},  // 9E
    {"if_icmpeq", "IF_ICMPEQ", Operands::branch},  // 9F
    // 0xA0 .. 0xAF
    {"if_icmpne", "IF_ICMPNE", Operands::branch},  // A0
    {"if_icmplt", "IF_ICMPLT", Operands::branch},  // A1
    {"if_icmpge", "IF_ICMPGE", Operands::branch},  // A2
    {"if_icmpgt", "IF_ICMPGT", Operands::branch},  // A3
    {"if_icmple", "IF_ICMPLE", Operands::branch},  // A4
    {"if_acmpeq", "IF_ACMPEQ", Operands::branch},  // A5
    {"if_acmpne", "IF_ACMPNE", Operands::branch},  // A6
    {"goto", "GOTO", Operands::branch},  // A7
    {"jsr", "JSR", Operands::branch},  // A8
    {"ret", "RET", Operands::none},  // A9
    {"tableswitch", "TABLESWITCH", Operands::tableswitch},  // AA
    {"lookupswitch", "LOOKUPSWITCH", Operands::lookupswitch},  // AB
    {"ireturn", "UNDER CONSTRUCTION", Operands::none},  // AC
    {"lreturn", "UNDER CONSTRUCTION", Operands::none},  // AD
    {"freturn", "UNDER CONSTRUCTION", Operands::none},  // AE
    {"dreturn", "UNDER CONSTRUCTION", Operands::none},  // AF
    // 0xB0 .. 0xBF
    {"areturn", "UNDER CONSTRUCTION", Operands::none},  // B0
    {"return", "UNDER CONSTRUCTION", Operands::none},  // B1
    {"getstatic", "UNDER CONSTRUCTION", Operands::none},  // B2
    {"putstatic", "UNDER CONSTRUCTION", Operands::none},  // B3
    {"getfield", "UNDER CONSTRUCTION", Operands::none},  // B4
    {"putfield", "UNDER CONSTRUCTION", Operands::none},  // B5
    {"invokevirtual", "UNDER CONSTRUCTION", Operands::none},  // B6
    {"invokespecial", "UNDER CONSTRUCTION", Operands::none},  // B7
    {"invokestatic", "UNDER CONSTRUCTION", Operands::none},  // B8
    {"invokeinterface", "INVOKEKINTERFACE", Operands::none},  // B9
    {"invokedynamic", "UNDER CONSTRUCTION", Operands::none},  // BA
    {"new", "UNDER CONSTRUCTION", Operands::none},  // BB
    {"newarray", "UNDER CONSTRUCTION", Operands::none},  // BC
    {"anewarray", "UNDER CONSTRUCTION", Operands::none},  // BD
    {"arraylength", "UNDER CONSTRUCTION", Operands::none},  // BE
    {"athrow", "UNDER CONSTRUCTION", Operands::none},  // BF
    // 0xC0 .. 0xCF
    {"checkcast", "UNDER CONSTRUCTION", Operands::none},  // C0
    {"instanceof", "UNDER CONSTRUCTION", Operands::none},  // C1
    {"monitorenter", "UNDER CONSTRUCTION", Operands::none},  // C2
    {"monitorexit", "UNDER CONSTRUCTION", Operands::none},  // C3
    {"wide", "WIDE", Operands::none},  // C4
    {"multianewarray", "UNDER CONSTRUCTION", Operands::none},  // C5
    {"ifnull", "IFNULL", Operands::branch},  // C6
    {"ifnonnull", "IFNONNULL", Operands::branch},  // C7
    {"goto_w", "UNDER CONSTRUCTION", Operands::none},  // C8
    {"jsr_w", "UNDER CONSTRUCTION", Operands::none},  // C9
    {"breakpoint", "UNDER CONSTRUCTION", Operands::none},  // CA
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // CB
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // CC
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // CD
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // CE
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // CF
    // 0xD0 .. 0xDF
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // D0
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // D1
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // D2
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // D3
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // D4
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // D5
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // D6
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // D7
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // D8
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // D9
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // DA
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // DB
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // DC
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // DD
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // DE
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // DF
    // 0xE0 .. 0xEF
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // E0
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // E1
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // E2
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // E3
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // E4
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // E5
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // E6
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // E7
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // E8
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // E9
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // EA
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // EB
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // EC
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // ED
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // EE
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // EF
    // 0xF0 .. 0xFF
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // F0
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // F1
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // F2
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // F3
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // F4
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // F5
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // F6
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // F7
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // F8
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // F9
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // FA
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // FB
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // FC
    {nullptr, "4ANOTHERPROCESSORS", Operands::none},  // FD
    {"impdep1", "UNDER CONSTRUCTION", Operands::none},  // FE
    {"impdep2", "UNDER CONSTRUCTION", Operands::none},  // FF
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
