// The opcode table; see opcodes.h. One row per opcode byte, in order.
#include "opcodes.h"

#include "handlers.h"

const OpcodeInfo opcodes[256] = {
    // 0x00 .. 0x0F
    {"nop", "NOP", JVM_NOP, Operands::none, false, true},  // 0x00 does nothing
    {"aconst_null", "ACONST_NULL", JVM_ACONST_NULL, Operands::none, false, true},  // 0x01 push the null reference (2 bytes)
    {"iconst_m1", "ICONST_m1", JVM_ICONST_m1, Operands::none, false, true},  // 0x02 push the int -1
    {"iconst_0", "ICONST_0", JVM_ICONST_0, Operands::none, false, true},  // 0x03 push the int 0
    {"iconst_1", "ICONST_1", JVM_ICONST_1, Operands::none, false, true},  // 0x04 push the int 1
    {"iconst_2", "ICONST_2", JVM_ICONST_2, Operands::none, false, true},  // 0x05 push the int 2
    {"iconst_3", "ICONST_3", JVM_ICONST_3, Operands::none, false, true},  // 0x06 push the int 3
    {"iconst_4", "ICONST_4", JVM_ICONST_4, Operands::none, false, true},  // 0x07 push the int 4
    {"iconst_5", "ICONST_5", JVM_ICONST_5, Operands::none, false, true},  // 0x08 push the int 5
    {"lconst_0", "LCONST_0", JVM_LCONST_0, Operands::none, false, true},  // 0x09 push the long 0
    {"lconst_1", "LCONST_1", JVM_LCONST_1, Operands::none, false, true},  // 0x0A push the long 1
    {"fconst_0", "FCONST_0", JVM_FCONST_0, Operands::none, false, true},  // 0x0B push the float 0.0
    {"fconst_1", "FCONST_1", JVM_FCONST_1, Operands::none, false, true},  // 0x0C push the float 1.0
    {"fconst_2", "FCONST_2", JVM_FCONST_2, Operands::none, false, true},  // 0x0D push the float 2.0
    {"dconst_0", "DCONST_0", JVM_DCONST_0, Operands::none, false, true},  // 0x0E push the double 0.0
    {"dconst_1", "DCONST_1", JVM_DCONST_1, Operands::none, false, true},  // 0x0F push the double 1.0
    // 0x10 .. 0x1F
    {"bipush", "BIPUSH", JVM_BIPUSH, Operands::byte, false, true},  // 0x10 push the operand byte sign-extended to 2 bytes
    {"sipush", "SIPUSH", JVM_SIPUSH, Operands::short2, false, true},  // 0x11 push the two operand bytes sign-extended to an int
    {"ldc", "LDC", JVM_LDC, Operands::pool1, false, true},  // 0x12 push the 4 bytes at the pool offset
    {"ldc_w", "LDC_W", JVM_LDC_W, Operands::pool2, false, true},  // 0x13 push the 4 bytes at the 2-byte pool offset
    {"ldc2_w", "LDC2_W", JVM_LDC2_W, Operands::pool2, false, true},  // 0x14 push the 8 bytes at the 2-byte pool offset
    {"iload", "ILOAD", JVM_ILOAD, Operands::local, true, true},  // 0x15 push the int of the local at the offset
    {"lload", "LLOAD", JVM_LLOAD, Operands::local, true, true},  // 0x16 push the long of the local at the offset
    {"fload", "ILOAD", JVM_ILOAD, Operands::local, true, true},  // 0x17 push the float of the local at the offset (the int handler)
    {"dload", "LLOAD", JVM_LLOAD, Operands::local, true, true},  // 0x18 push the double of the local at the offset (the long handler)
    {"aload", "ALOAD", JVM_ALOAD, Operands::local, true, true},  // 0x19 push the 2-byte reference of the local at the offset
    {"iload_0", "ILOAD_0", JVM_ILOAD_0, Operands::none, false, true},  // 0x1A push the int of local 0
    {"iload_1", "ILOAD_1", JVM_ILOAD_1, Operands::none, false, true},  // 0x1B push the int of local 1
    {"iload_2", "ILOAD_2", JVM_ILOAD_2, Operands::none, false, true},  // 0x1C push the int of local 2
    {"iload_3", "ILOAD_3", JVM_ILOAD_3, Operands::none, false, true},  // 0x1D push the int of local 3
    {"lload_0", "LLOAD_0", JVM_LLOAD_0, Operands::none, false, true},  // 0x1E push the long of local 0
    {"lload_1", "LLOAD_1", JVM_LLOAD_1, Operands::none, false, true},  // 0x1F push the long of local 1
    // 0x20 .. 0x2F
    {"lload_2", "LLOAD_2", JVM_LLOAD_2, Operands::none, false, true},  // 0x20 push the long of local 2
    {"lload_3", "LLOAD_3", JVM_LLOAD_3, Operands::none, false, true},  // 0x21 push the long of local 3
    {"fload_0", "ILOAD_0", JVM_ILOAD_0, Operands::none, false, true},  // 0x22 push the float of local 0 (the int handler)
    {"fload_1", "ILOAD_1", JVM_ILOAD_1, Operands::none, false, true},  // 0x23 push the float of local 1 (the int handler)
    {"fload_2", "ILOAD_2", JVM_ILOAD_2, Operands::none, false, true},  // 0x24 push the float of local 2 (the int handler)
    {"fload_3", "ILOAD_3", JVM_ILOAD_3, Operands::none, false, true},  // 0x25 push the float of local 3 (the int handler)
    {"dload_0", "LLOAD_0", JVM_LLOAD_0, Operands::none, false, true},  // 0x26 push the double of local 0 (the long handler)
    {"dload_1", "LLOAD_1", JVM_LLOAD_1, Operands::none, false, true},  // 0x27 push the double of local 1 (the long handler)
    {"dload_2", "LLOAD_2", JVM_LLOAD_2, Operands::none, false, true},  // 0x28 push the double of local 2 (the long handler)
    {"dload_3", "LLOAD_3", JVM_LLOAD_3, Operands::none, false, true},  // 0x29 push the double of local 3 (the long handler)
    {"aload_0", "ALOAD_0", JVM_ALOAD_0, Operands::none, false, true},  // 0x2A push the reference of local 0
    {"aload_1", "ALOAD_1", JVM_ALOAD_1, Operands::none, false, true},  // 0x2B push the reference of local 1
    {"aload_2", "ALOAD_2", JVM_ALOAD_2, Operands::none, false, true},  // 0x2C push the reference of local 2
    {"aload_3", "ALOAD_3", JVM_ALOAD_3, Operands::none, false, true},  // 0x2D push the reference of local 3
    {"iaload", "IALOAD", JVM_IALOAD, Operands::none, false, true},  // 0x2E push the int element of an array
    {"laload", "LALOAD", JVM_LALOAD, Operands::none, false, true},  // 0x2F push the long element of an array
    // 0x30 .. 0x3F
    {"faload", "IALOAD", JVM_IALOAD, Operands::none, false, true},  // 0x30 push the float element of an array (the int handler)
    {"daload", "LALOAD", JVM_LALOAD, Operands::none, false, true},  // 0x31 push the double element of an array (the long handler)
    {"aaload", "AALOAD", JVM_AALOAD, Operands::none, false, true},  // 0x32 push the 2-byte element of an array
    {"baload", "BALOAD", JVM_BALOAD, Operands::none, false, true},  // 0x33 push the byte element of an array (1 byte)
    {"caload", "AALOAD", JVM_AALOAD, Operands::none, false, true},  // 0x34 push the char element of an array (2 bytes)
    {"saload", "AALOAD", JVM_AALOAD, Operands::none, false, true},  // 0x35 push the short element of an array (2 bytes)
    {"istore", "ISTORE", JVM_ISTORE, Operands::local, true, true},  // 0x36 pop an int into the local at the offset
    {"lstore", "LSTORE", JVM_LSTORE, Operands::local, true, true},  // 0x37 pop a long into the local at the offset
    {"fstore", "ISTORE", JVM_ISTORE, Operands::local, true, true},  // 0x38 pop a float into the local at the offset (the int handler)
    {"dstore", "LSTORE", JVM_LSTORE, Operands::local, true, true},  // 0x39 pop a double into the local at the offset (the long handler)
    {"astore", "ASTORE", JVM_ASTORE, Operands::local, true, true},  // 0x3A pop a 2-byte reference into the local at the offset
    {"istore_0", "ISTORE_0", JVM_ISTORE_0, Operands::none, false, true},  // 0x3B pop a int into local 0
    {"istore_1", "ISTORE_1", JVM_ISTORE_1, Operands::none, false, true},  // 0x3C pop a int into local 1
    {"istore_2", "ISTORE_2", JVM_ISTORE_2, Operands::none, false, true},  // 0x3D pop a int into local 2
    {"istore_3", "ISTORE_3", JVM_ISTORE_3, Operands::none, false, true},  // 0x3E pop a int into local 3
    {"lstore_0", "LSTORE_0", JVM_LSTORE_0, Operands::none, false, true},  // 0x3F pop a long into local 0
    // 0x40 .. 0x4F
    {"lstore_1", "LSTORE_1", JVM_LSTORE_1, Operands::none, false, true},  // 0x40 pop a long into local 1
    {"lstore_2", "LSTORE_2", JVM_LSTORE_2, Operands::none, false, true},  // 0x41 pop a long into local 2
    {"lstore_3", "LSTORE_3", JVM_LSTORE_3, Operands::none, false, true},  // 0x42 pop a long into local 3
    {"fstore_0", "ISTORE_0", JVM_ISTORE_0, Operands::none, false, true},  // 0x43 pop a float into local 0 (the int handler)
    {"fstore_1", "ISTORE_1", JVM_ISTORE_1, Operands::none, false, true},  // 0x44 pop a float into local 1 (the int handler)
    {"fstore_2", "ISTORE_2", JVM_ISTORE_2, Operands::none, false, true},  // 0x45 pop a float into local 2 (the int handler)
    {"fstore_3", "ISTORE_3", JVM_ISTORE_3, Operands::none, false, true},  // 0x46 pop a float into local 3 (the int handler)
    {"dstore_0", "LSTORE_0", JVM_LSTORE_0, Operands::none, false, true},  // 0x47 pop a double into local 0 (the long handler)
    {"dstore_1", "LSTORE_1", JVM_LSTORE_1, Operands::none, false, true},  // 0x48 pop a double into local 1 (the long handler)
    {"dstore_2", "LSTORE_2", JVM_LSTORE_2, Operands::none, false, true},  // 0x49 pop a double into local 2 (the long handler)
    {"dstore_3", "LSTORE_3", JVM_LSTORE_3, Operands::none, false, true},  // 0x4A pop a double into local 3 (the long handler)
    {"astore_0", "ASTORE_0", JVM_ASTORE_0, Operands::none, false, true},  // 0x4B pop a reference into local 0
    {"astore_1", "ASTORE_1", JVM_ASTORE_1, Operands::none, false, true},  // 0x4C pop a reference into local 1
    {"astore_2", "ASTORE_2", JVM_ASTORE_2, Operands::none, false, true},  // 0x4D pop a reference into local 2
    {"astore_3", "ASTORE_3", JVM_ASTORE_3, Operands::none, false, true},  // 0x4E pop a reference into local 3
    {"iastore", "IASTORE", JVM_IASTORE, Operands::none, false, true},  // 0x4F pop an int into an array element
    // 0x50 .. 0x5F
    {"lastore", "LASTORE", JVM_LASTORE, Operands::none, false, true},  // 0x50 pop a long into an array element
    {"fastore", "IASTORE", JVM_IASTORE, Operands::none, false, true},  // 0x51 pop a float into an array element (the int handler)
    {"dastore", "LASTORE", JVM_LASTORE, Operands::none, false, true},  // 0x52 pop a double into an array element (the long handler)
    {"aastore", "AASTORE", JVM_AASTORE, Operands::none, false, true},  // 0x53 pop 2 bytes into an array element
    {"bastore", "BASTORE", JVM_BASTORE, Operands::none, false, true},  // 0x54 pop a byte into an array element
    {"castore", "AASTORE", JVM_AASTORE, Operands::none, false, true},  // 0x55 pop a char (2 bytes) into an array element
    {"sastore", "AASTORE", JVM_AASTORE, Operands::none, false, true},  // 0x56 pop a short (2 bytes) into an array element
    {"pop", "POP", JVM_POP, Operands::none, false, true},  // 0x57 drop the top 2 bytes
    {"pop2", "POP2", JVM_POP2, Operands::none, false, true},  // 0x58 drop the top 4 bytes
    {"dup", "DUP", JVM_DUP, Operands::none, false, true},  // 0x59 duplicate the top 4 bytes
    {"dup_x1", "DUP_X1", JVM_DUP_X1, Operands::none, false, true},  // 0x5A duplicate the top 4 bytes under the next 4
    {"dup_x2", "DUP_X2", JVM_DUP_X2, Operands::none, false, true},  // 0x5B duplicate the top 4 bytes under the next 8
    {"dup2", "DUP2", JVM_DUP2, Operands::none, false, true},  // 0x5C duplicate the top 8 bytes
    {"dup2_x1", "DUP2_X1", JVM_DUP2_X1, Operands::none, false, true},  // 0x5D duplicate the top 8 bytes under the next 4
    {"dup2_x2", "DUP2_X2", JVM_DUP2_X2, Operands::none, false, true},  // 0x5E duplicate the top 8 bytes under the next 8
    {"swap", "SWAP", JVM_SWAP, Operands::none, false, true},  // 0x5F swap the top two 4-byte values
    // 0x60 .. 0x6F
    {"iadd", "IADD", JVM_IADD, Operands::none, false, true},  // 0x60 int: value1 + value2
    {"ladd", "LADD", JVM_LADD, Operands::none, false, true},  // 0x61 long: value1 + value2
    {"fadd", "FADD", JVM_FADD, Operands::none, false, true},  // 0x62 float: value1 + value2
    {"dadd", "DADD", JVM_DADD, Operands::none, false, true},  // 0x63 double: value1 + value2
    {"isub", "ISUB", JVM_ISUB, Operands::none, false, true},  // 0x64 int: value1 - value2
    {"lsub", "LSUB", JVM_LSUB, Operands::none, false, true},  // 0x65 long: value1 - value2
    {"fsub", "FSUB", JVM_FSUB, Operands::none, false, true},  // 0x66 float: value1 - value2
    {"dsub", "DSUB", JVM_DSUB, Operands::none, false, true},  // 0x67 double: value1 - value2
    {"imul", "IMUL", JVM_IMUL, Operands::none, false, true},  // 0x68 int: value1 * value2
    {"lmul", "LMUL", JVM_LMUL, Operands::none, false, true},  // 0x69 long: value1 * value2
    {"fmul", "FMUL", JVM_FMUL, Operands::none, false, true},  // 0x6A float: value1 * value2
    {"dmul", "DMUL", JVM_DMUL, Operands::none, false, true},  // 0x6B double: value1 * value2
    {"idiv", "IDIV", JVM_IDIV, Operands::none, false, true},  // 0x6C int: value1 / value2
    {"ldiv", "LDIV", JVM_LDIV, Operands::none, false, true},  // 0x6D long: value1 / value2
    {"fdiv", "FDIV", JVM_FDIV, Operands::none, false, true},  // 0x6E float: value1 / value2
    {"ddiv", "DDIV", JVM_DDIV, Operands::none, false, true},  // 0x6F double: value1 / value2
    // 0x70 .. 0x7F
    {"irem", "IREM", JVM_IREM, Operands::none, false, true},  // 0x70 int: value1 rem value2
    {"lrem", "LREM", JVM_LREM, Operands::none, false, true},  // 0x71 long: value1 rem value2
    {"frem", "FREM", JVM_FREM, Operands::none, false, true},  // 0x72 float: value1 rem value2
    {"drem", "DREM", JVM_DREM, Operands::none, false, true},  // 0x73 double: value1 rem value2
    {"ineg", "INEG", JVM_INEG, Operands::none, false, true},  // 0x74 int: -value
    {"lneg", "LNEG", JVM_LNEG, Operands::none, false, true},  // 0x75 long: -value
    {"fneg", "FNEG", JVM_FNEG, Operands::none, false, true},  // 0x76 float: flip the sign bit
    {"dneg", "FNEG", JVM_FNEG, Operands::none, false, true},  // 0x77 double: flip the sign bit (the float handler)
    {"ishl", "ISHL", JVM_ISHL, Operands::none, false, true},  // 0x78 int: value << count (a 1-byte count)
    {"lshl", "LSHL", JVM_LSHL, Operands::none, false, true},  // 0x79 long: value << count (a 1-byte count)
    {"ishr", "ISHR", JVM_ISHR, Operands::none, false, true},  // 0x7A int: value >> count, arithmetic
    {"lshr", "LSHR", JVM_LSHR, Operands::none, false, true},  // 0x7B long: value >> count, arithmetic
    {"iushr", "ISHR", JVM_ISHR, Operands::none, false, true},  // 0x7C int: value >> count (the arithmetic handler)
    {"lushr", "LSHR", JVM_LSHR, Operands::none, false, true},  // 0x7D long: value >> count (the arithmetic handler)
    {"iand", "IAND", JVM_IAND, Operands::none, false, true},  // 0x7E int: value1 & value2
    {"land", "LAND", JVM_LAND, Operands::none, false, true},  // 0x7F long: value1 & value2
    // 0x80 .. 0x8F
    {"ior", "IOR", JVM_IOR, Operands::none, false, true},  // 0x80 int: value1 | value2
    {"lor", "LOR", JVM_LOR, Operands::none, false, true},  // 0x81 long: value1 | value2
    {"ixor", "XOR", JVM_IXOR, Operands::none, false, true},  // 0x82 int: value1 ^ value2
    {"lxor", "XOR", JVM_LXOR, Operands::none, false, true},  // 0x83 long: value1 ^ value2
    {"iinc", "IINC", JVM_IINC, Operands::iinc, true, true},  // 0x84 add the constant to the int local at the offset
    {"i2l", "I2L", JVM_I2L, Operands::none, false, true},  // 0x85 int to long
    {"i2f", "I2F", JVM_I2F, Operands::none, false, true},  // 0x86 int to float
    {"i2d", "I2D", JVM_I2D, Operands::none, false, true},  // 0x87 int to double
    {"l2i", "L2I", JVM_L2I, Operands::none, false, true},  // 0x88 long to int
    {"l2f", "L2F", JVM_L2F, Operands::none, false, true},  // 0x89 long to float
    {"l2d", "L2D", JVM_L2D, Operands::none, false, true},  // 0x8A long to double
    {"f2i", "F2I", JVM_F2I, Operands::none, false, true},  // 0x8B float to int
    {"f2l", "F2L", JVM_F2L, Operands::none, false, true},  // 0x8C float to long
    {"f2d", "F2D", JVM_F2D, Operands::none, false, true},  // 0x8D float to double
    {"d2i", "D2I", JVM_D2I, Operands::none, false, true},  // 0x8E double to int
    {"d2l", "D2L", JVM_D2L, Operands::none, false, true},  // 0x8F double to long
    // 0x90 .. 0x9F
    {"d2f", "D2F", JVM_D2F, Operands::none, false, true},  // 0x90 double to float
    {"i2b", "I2B", JVM_I2B, Operands::none, false, true},  // 0x91 int to byte
    {"i2c", "I2C", JVM_I2C, Operands::none, false, true},  // 0x92 int to char
    {"i2s", "I2C", JVM_I2C, Operands::none, false, true},  // 0x93 int to short (the char handler)
    {"lcmp", "LCMP", JVM_LCMP, Operands::none, false, true},  // 0x94 push the int -1, 0 or 1: long value1 against value2
    {"fcmpl", "FCMP", JVM_FCMP, Operands::none, false, true},  // 0x95 float compare; NaN gives -1
    {"fcmpg", "FCMP", JVM_FCMP, Operands::none, false, true},  // 0x96 float compare; NaN gives 1
    {"dcmpl", "DCMP", JVM_DCMP, Operands::none, false, true},  // 0x97 double compare; NaN gives -1
    {"dcmpg", "DCMP", JVM_DCMP, Operands::none, false, true},  // 0x98 double compare; NaN gives 1
    {"ifeq", "IF_EQ", JVM_IF_EQ, Operands::branch, false, true},  // 0x99 pop an int; jump when its low byte == 0
    {"ifne", "IF_NE", JVM_IF_NE, Operands::branch, false, true},  // 0x9A pop an int; jump when its low byte != 0
    {"iflt", "IF_LT", JVM_IF_LT, Operands::branch, false, true},  // 0x9B pop an int; jump when its low byte < 0
    {"ifge", "IF_GE", JVM_IF_GE, Operands::branch, false, true},  // 0x9C pop an int; jump when its low byte >= 0
    {"ifgt", "IF_GT", JVM_IF_GT, Operands::branch, false, true},  // 0x9D pop an int; jump when its low byte > 0
    {"ifle", "IF_LE", JVM_IF_LE, Operands::branch, false, true},  // 0x9E pop an int; jump when its low byte <= 0
    {"if_icmpeq", "IF_ICMPEQ", JVM_IF_ICMPEQ, Operands::branch, false, true},  // 0x9F pop two ints; jump when value1 == value2
    // 0xA0 .. 0xAF
    {"if_icmpne", "IF_ICMPNE", JVM_IF_ICMPNE, Operands::branch, false, true},  // 0xA0 pop two ints; jump when value1 != value2
    {"if_icmplt", "IF_ICMPLT", JVM_IF_ICMPLT, Operands::branch, false, true},  // 0xA1 pop two ints; jump when value1 < value2
    {"if_icmpge", "IF_ICMPGE", JVM_IF_ICMPGE, Operands::branch, false, true},  // 0xA2 pop two ints; jump when value1 >= value2
    {"if_icmpgt", "IF_ICMPGT", JVM_IF_ICMPGT, Operands::branch, false, true},  // 0xA3 pop two ints; jump when value1 > value2
    {"if_icmple", "IF_ICMPLE", JVM_IF_ICMPLE, Operands::branch, false, true},  // 0xA4 pop two ints; jump when value1 <= value2
    {"if_acmpeq", "IF_ACMPEQ", JVM_IF_ACMPEQ, Operands::branch, false, true},  // 0xA5 pop two references; jump when equal
    {"if_acmpne", "IF_ACMPNE", JVM_IF_ACMPNE, Operands::branch, false, true},  // 0xA6 pop two references; jump when different
    {"goto", "GOTO", JVM_GOTO, Operands::branch, false, true},  // 0xA7 jump to the absolute address
    {"jsr", "JSR", JVM_JSR, Operands::branch, false, true},  // 0xA8 push the return address (2 bytes) and jump
    {"ret", "RET", JVM_RET, Operands::none, false, true},  // 0xA9 pop a 2-byte address into pc
    {"tableswitch", "TABLESWITCH", JVM_TABLESWITCH, Operands::tableswitch, false, true},  // 0xAA pop a 2-byte index; pc + index inside (low, high), else the default
    {"lookupswitch", "LOOKUPSWITCH", JVM_LOOKUPSWITCH, Operands::lookupswitch, false, true},  // 0xAB pop a 2-byte key; the target when it matches, else the default
    {"ireturn", "UNDER CONSTRUCTION", JVM_UNDERCONST, Operands::none, false, false},  // 0xAC not implemented here
    {"lreturn", "UNDER CONSTRUCTION", JVM_UNDERCONST, Operands::none, false, false},  // 0xAD not implemented here
    {"freturn", "UNDER CONSTRUCTION", JVM_UNDERCONST, Operands::none, false, false},  // 0xAE not implemented here
    {"dreturn", "UNDER CONSTRUCTION", JVM_UNDERCONST, Operands::none, false, false},  // 0xAF not implemented here
    // 0xB0 .. 0xBF
    {"areturn", "UNDER CONSTRUCTION", JVM_UNDERCONST, Operands::none, false, false},  // 0xB0 not implemented here
    {"return", "UNDER CONSTRUCTION", JVM_UNDERCONST, Operands::none, false, false},  // 0xB1 not implemented here
    {"getstatic", "UNDER CONSTRUCTION", JVM_UNDERCONST, Operands::none, false, false},  // 0xB2 not implemented here
    {"putstatic", "UNDER CONSTRUCTION", JVM_UNDERCONST, Operands::none, false, false},  // 0xB3 not implemented here
    {"getfield", "UNDER CONSTRUCTION", JVM_UNDERCONST, Operands::none, false, false},  // 0xB4 not implemented here
    {"putfield", "UNDER CONSTRUCTION", JVM_UNDERCONST, Operands::none, false, false},  // 0xB5 not implemented here
    {"invokevirtual", "UNDER CONSTRUCTION", JVM_UNDERCONST, Operands::none, false, false},  // 0xB6 not implemented here
    {"invokespecial", "UNDER CONSTRUCTION", JVM_UNDERCONST, Operands::none, false, false},  // 0xB7 not implemented here
    {"invokestatic", "UNDER CONSTRUCTION", JVM_UNDERCONST, Operands::none, false, false},  // 0xB8 not implemented here
    {"invokeinterface", "INVOKEKINTERFACE", JVM_INVOKEINTERFACE, Operands::none, false, true},  // 0xB9 the print instruction: pop 4 bytes and show them
    {"invokedynamic", "UNDER CONSTRUCTION", JVM_UNDERCONST, Operands::none, false, false},  // 0xBA not implemented here
    {"new", "UNDER CONSTRUCTION", JVM_UNDERCONST, Operands::none, false, false},  // 0xBB not implemented here
    {"newarray", "UNDER CONSTRUCTION", JVM_UNDERCONST, Operands::none, false, false},  // 0xBC not implemented here
    {"anewarray", "UNDER CONSTRUCTION", JVM_UNDERCONST, Operands::none, false, false},  // 0xBD not implemented here
    {"arraylength", "UNDER CONSTRUCTION", JVM_UNDERCONST, Operands::none, false, false},  // 0xBE not implemented here
    {"athrow", "UNDER CONSTRUCTION", JVM_UNDERCONST, Operands::none, false, false},  // 0xBF not implemented here
    // 0xC0 .. 0xCF
    {"checkcast", "UNDER CONSTRUCTION", JVM_UNDERCONST, Operands::none, false, false},  // 0xC0 not implemented here
    {"instanceof", "UNDER CONSTRUCTION", JVM_UNDERCONST, Operands::none, false, false},  // 0xC1 not implemented here
    {"monitorenter", "UNDER CONSTRUCTION", JVM_UNDERCONST, Operands::none, false, false},  // 0xC2 not implemented here
    {"monitorexit", "UNDER CONSTRUCTION", JVM_UNDERCONST, Operands::none, false, false},  // 0xC3 not implemented here
    {"wide", "WIDE", JVM_WIDE, Operands::none, false, true},  // 0xC4 the next load, store or iinc takes a 2-byte offset
    {"multianewarray", "UNDER CONSTRUCTION", JVM_UNDERCONST, Operands::none, false, false},  // 0xC5 not implemented here
    {"ifnull", "IFNULL", JVM_IFNULL, Operands::branch, false, true},  // 0xC6 pop a reference; jump when it is null
    {"ifnonnull", "IFNONNULL", JVM_IFNONNULL, Operands::branch, false, true},  // 0xC7 pop a reference; jump when it is not null
    {"goto_w", "UNDER CONSTRUCTION", JVM_UNDERCONST, Operands::none, false, false},  // 0xC8 not implemented here
    {"jsr_w", "UNDER CONSTRUCTION", JVM_UNDERCONST, Operands::none, false, false},  // 0xC9 not implemented here
    {"breakpoint", "UNDER CONSTRUCTION", JVM_UNDERCONST, Operands::none, false, false},  // 0xCA not implemented here
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xCB no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xCC no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xCD no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xCE no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xCF no instruction in the set
    // 0xD0 .. 0xDF
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xD0 no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xD1 no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xD2 no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xD3 no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xD4 no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xD5 no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xD6 no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xD7 no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xD8 no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xD9 no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xDA no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xDB no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xDC no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xDD no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xDE no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xDF no instruction in the set
    // 0xE0 .. 0xEF
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xE0 no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xE1 no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xE2 no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xE3 no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xE4 no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xE5 no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xE6 no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xE7 no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xE8 no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xE9 no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xEA no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xEB no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xEC no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xED no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xEE no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xEF no instruction in the set
    // 0xF0 .. 0xFF
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xF0 no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xF1 no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xF2 no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xF3 no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xF4 no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xF5 no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xF6 no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xF7 no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xF8 no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xF9 no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xFA no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xFB no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xFC no instruction in the set
    {nullptr, "4ANOTHERPROCESSORS", JVM_4ANOTHERPROCESSORS, Operands::none, false, false},  // 0xFD no instruction in the set
    {"impdep1", "UNDER CONSTRUCTION", JVM_UNDERCONST, Operands::none, false, false},  // 0xFE not implemented here
    {"impdep2", "UNDER CONSTRUCTION", JVM_UNDERCONST, Operands::none, false, false},  // 0xFF not implemented here
};

// Each operand layout, the one place that says how wide its fields are.
OperandLayout operandlayout(uint8_t opcode, bool wide) {
    const int w = wide && opcodes[opcode].widens ? 2 : 1;
    OperandLayout layout;
    auto field = [&layout](int bytes, bool signedvalue, bool address, int skip = 0) {
        layout.fields[layout.count++] = {bytes, signedvalue, address, skip};
    };
    switch (opcodes[opcode].operands) {
        case Operands::none: break;
        case Operands::byte: field(1, true, false); break;
        case Operands::short2: field(2, true, false); break;
        case Operands::pool1: field(1, false, false); break;
        case Operands::pool2: field(2, false, false); break;
        case Operands::local: field(w, false, false); break;
        case Operands::iinc:
            field(w, false, false);  // index
            field(w, true, false);   // constant
            break;
        case Operands::branch: field(2, false, true); break;
        case Operands::tableswitch:
            field(2, false, true, 1);  // default, after the skipped byte
            field(2, true, false);     // low
            field(2, true, false);     // high
            break;
        case Operands::lookupswitch:
            field(2, false, true, 1);  // default, after the skipped byte
            field(2, true, false);     // key
            field(2, false, true);     // target
            layout.after = 1;
            break;
    }
    return layout;
}

int operandbytes(uint8_t opcode, bool wide) {
    const OperandLayout layout = operandlayout(opcode, wide);
    int bytes = layout.after;
    for (int i = 0; i < layout.count; ++i) bytes += layout.fields[i].skip + layout.fields[i].bytes;
    return bytes;
}
