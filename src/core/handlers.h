// Every instruction handler, by family and by the file that holds it.
// A handler takes the machine and returns nothing; see the contract in jvm.h.
#pragma once

#include "jvm.h"

// inst_const.cpp: the report-only handlers and the constant pushes
void JVM_NOP(JVM& myrefrence);
void JVM_UNDERCONST(JVM& myrefrence);
void JVM_4ANOTHERPROCESSORS(JVM& myrefrence);
void JVM_ACONST_NULL(JVM& myrefrence);
void JVM_ICONST_m1(JVM& myrefrence);
void JVM_ICONST_0(JVM& myrefrence);
void JVM_ICONST_1(JVM& myrefrence);
void JVM_ICONST_2(JVM& myrefrence);
void JVM_ICONST_3(JVM& myrefrence);
void JVM_ICONST_4(JVM& myrefrence);
void JVM_ICONST_5(JVM& myrefrence);
void JVM_LCONST_0(JVM& myrefrence);
void JVM_LCONST_1(JVM& myrefrence);
void JVM_FCONST_0(JVM& myrefrence);
void JVM_FCONST_1(JVM& myrefrence);
void JVM_FCONST_2(JVM& myrefrence);
void JVM_DCONST_0(JVM& myrefrence);
void JVM_DCONST_1(JVM& myrefrence);
void JVM_BIPUSH(JVM& myrefrence);
void JVM_SIPUSH(JVM& myrefrence);
void JVM_LDC(JVM& myrefrence);
void JVM_LDC_W(JVM& myrefrence);
void JVM_LDC2_W(JVM& myrefrence);

// inst_load.cpp: loads from local variables and array elements
void JVM_ILOAD(JVM& myrefrence);
void JVM_LLOAD(JVM& myrefrence);
void JVM_ALOAD(JVM& myrefrence);
void JVM_ILOAD_0(JVM& myrefrence);
void JVM_ILOAD_1(JVM& myrefrence);
void JVM_ILOAD_2(JVM& myrefrence);
void JVM_ILOAD_3(JVM& myrefrence);
void JVM_LLOAD_0(JVM& myrefrence);
void JVM_LLOAD_1(JVM& myrefrence);
void JVM_LLOAD_2(JVM& myrefrence);
void JVM_LLOAD_3(JVM& myrefrence);
void JVM_ALOAD_0(JVM& myrefrence);
void JVM_ALOAD_1(JVM& myrefrence);
void JVM_ALOAD_2(JVM& myrefrence);
void JVM_ALOAD_3(JVM& myrefrence);
void JVM_IALOAD(JVM& myrefrence);
void JVM_LALOAD(JVM& myrefrence);
void JVM_AALOAD(JVM& myrefrence);
void JVM_BALOAD(JVM& myrefrence);

// inst_store.cpp: stores into local variables and array elements
void JVM_ISTORE(JVM& myrefrence);
void JVM_LSTORE(JVM& myrefrence);
void JVM_ASTORE(JVM& myrefrence);
void JVM_ISTORE_0(JVM& myrefrence);
void JVM_ISTORE_1(JVM& myrefrence);
void JVM_ISTORE_2(JVM& myrefrence);
void JVM_ISTORE_3(JVM& myrefrence);
void JVM_LSTORE_0(JVM& myrefrence);
void JVM_LSTORE_1(JVM& myrefrence);
void JVM_LSTORE_2(JVM& myrefrence);
void JVM_LSTORE_3(JVM& myrefrence);
void JVM_ASTORE_0(JVM& myrefrence);
void JVM_ASTORE_1(JVM& myrefrence);
void JVM_ASTORE_2(JVM& myrefrence);
void JVM_ASTORE_3(JVM& myrefrence);
void JVM_IASTORE(JVM& myrefrence);
void JVM_LASTORE(JVM& myrefrence);
void JVM_AASTORE(JVM& myrefrence);
void JVM_BASTORE(JVM& myrefrence);

// inst_stack.cpp: operand stack manipulation
void JVM_POP(JVM& myrefrence);
void JVM_POP2(JVM& myrefrence);
void JVM_DUP(JVM& myrefrence);
void JVM_DUP_X1(JVM& myrefrence);
void JVM_DUP_X2(JVM& myrefrence);
void JVM_DUP2(JVM& myrefrence);
void JVM_DUP2_X1(JVM& myrefrence);
void JVM_DUP2_X2(JVM& myrefrence);
void JVM_SWAP(JVM& myrefrence);

// inst_int.cpp: int arithmetic, shifts, logic and IINC
void JVM_IADD(JVM& myrefrence);
void JVM_ISUB(JVM& myrefrence);
void JVM_IMUL(JVM& myrefrence);
void JVM_IDIV(JVM& myrefrence);
void JVM_IREM(JVM& myrefrence);
void JVM_INEG(JVM& myrefrence);
void JVM_ISHL(JVM& myrefrence);
void JVM_ISHR(JVM& myrefrence);
void JVM_IAND(JVM& myrefrence);
void JVM_IOR(JVM& myrefrence);
void JVM_IXOR(JVM& myrefrence);
void JVM_IINC(JVM& myrefrence);

// inst_long.cpp: long arithmetic
void JVM_LADD(JVM& myrefrence);
void JVM_LSUB(JVM& myrefrence);
void JVM_LMUL(JVM& myrefrence);
void JVM_LDIV(JVM& myrefrence);
void JVM_LREM(JVM& myrefrence);
void JVM_LNEG(JVM& myrefrence);
void JVM_LSHL(JVM& myrefrence);
void JVM_LSHR(JVM& myrefrence);
void JVM_LAND(JVM& myrefrence);
void JVM_LOR(JVM& myrefrence);
void JVM_LXOR(JVM& myrefrence);

// inst_float.cpp: float and double arithmetic
void JVM_FADD(JVM& myrefrence);
void JVM_DADD(JVM& myrefrence);
void JVM_FSUB(JVM& myrefrence);
void JVM_DSUB(JVM& myrefrence);
void JVM_FMUL(JVM& myrefrence);
void JVM_DMUL(JVM& myrefrence);
void JVM_FDIV(JVM& myrefrence);
void JVM_DDIV(JVM& myrefrence);
void JVM_FREM(JVM& myrefrence);
void JVM_DREM(JVM& myrefrence);
void JVM_FNEG(JVM& myrefrence);

// inst_convert.cpp: type conversions
void JVM_I2L(JVM& myrefrence);
void JVM_I2F(JVM& myrefrence);
void JVM_I2D(JVM& myrefrence);
void JVM_L2I(JVM& myrefrence);
void JVM_L2F(JVM& myrefrence);
void JVM_L2D(JVM& myrefrence);
void JVM_F2I(JVM& myrefrence);
void JVM_F2L(JVM& myrefrence);
void JVM_F2D(JVM& myrefrence);
void JVM_D2I(JVM& myrefrence);
void JVM_D2L(JVM& myrefrence);
void JVM_D2F(JVM& myrefrence);
void JVM_I2B(JVM& myrefrence);
void JVM_I2C(JVM& myrefrence);

// inst_branch.cpp: comparisons and branches
void JVM_LCMP(JVM& myrefrence);
// The shared handler reads the opcode from the machine's last.opcode while it runs, so that field
// must already hold the current instruction. With 1.0 pushed first and a NaN on top, OP_FCMPG
// leaves 00 00 00 01, and any other opcode leaves FF FF FF FF.
void JVM_FCMP(JVM& myrefrence);
// Takes the same path as JVM_FCMP with doubles, keyed on OP_DCMPG. The operand pushed first is the
// left side: 2.5 and then 1.0 gives 1, while 0.0 against -0.0 gives 0.
void JVM_DCMP(JVM& myrefrence);
// The whole int leaves the stack though one byte decides: 512 is 00 00 02 00, so it jumps, and 1
// does not.
void JVM_IF_EQ(JVM& myrefrence);
// Exact complement of JVM_IF_EQ: for the same int, one of the two jumps and the other falls
// through.
void JVM_IF_NE(JVM& myrefrence);
// Not a sign test: -2 ends in FE and falls through, while 255 ends in FF and jumps.
void JVM_IF_LT(JVM& myrefrence);
// Not the complement of JVM_IF_LT: 2 ends in 02, which satisfies neither, so both fall through.
void JVM_IF_GE(JVM& myrefrence);
// Meant to follow a compare instruction: a plain 5 falls through, while 257 (00 00 01 01) jumps.
void JVM_IF_GT(JVM& myrefrence);
// -256 is FF FF FF 00 and jumps on its last byte; -2 falls through.
void JVM_IF_LE(JVM& myrefrence);
// Unlike the single-value branches, this compares all 32 bits, so 256 and 0 differ here.
void JVM_IF_ICMPEQ(JVM& myrefrence);
void JVM_IF_ICMPNE(JVM& myrefrence);
// The deeper int is the left side and the comparison is signed: pushing -1 and then 0 jumps,
// pushing 7 and then 3 does not.
void JVM_IF_ICMPLT(JVM& myrefrence);
// True complement of JVM_IF_ICMPLT, so equal ints jump here.
void JVM_IF_ICMPGE(JVM& myrefrence);
void JVM_IF_ICMPGT(JVM& myrefrence);
void JVM_IF_ICMPLE(JVM& myrefrence);
// Takes two 16-bit values, four bytes in all, where the int comparisons take eight; the order of
// the two does not affect the result.
void JVM_IF_ACMPEQ(JVM& myrefrence);
void JVM_IF_ACMPNE(JVM& myrefrence);
// Pops nothing. Index bytes 01 2C set pc to 300, wherever the instruction itself stands.
void JVM_GOTO(JVM& myrefrence);
// Both bytes count, unlike in JVM_IF_EQ: 0x0100 is not null and falls through to the instruction
// after the index.
void JVM_IFNULL(JVM& myrefrence);
// Pops its two bytes even when it does not jump, so the stack depth afterwards is the same on both
// paths.
void JVM_IFNONNULL(JVM& myrefrence);

// inst_control.cpp: subroutines, switches, WIDE and the print instruction
void JVM_JSR(JVM& myrefrence);
void JVM_RET(JVM& myrefrence);
void JVM_TABLESWITCH(JVM& myrefrence);
void JVM_LOOKUPSWITCH(JVM& myrefrence);
void JVM_INVOKEINTERFACE(JVM& myrefrence);
void JVM_WIDE(JVM& myrefrence);
