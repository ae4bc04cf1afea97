" Vim syntax file for the assembly language of jvmstep-asm (*.jsm): the
" mnemonics of the machine's opcode table, the directives, labels, numbers,
" character literals and ';' comments. Installed in
" share/vim/vimfiles/syntax; ftdetect/jsm.vim gives *.jsm files this type.
if exists("b:current_syntax")
  finish
endif

syn case match
syn keyword jsmMnemonic aaload aastore aconst_null aload aload_0 aload_1 aload_2 aload_3
syn keyword jsmMnemonic anewarray areturn arraylength astore astore_0 astore_1 astore_2
syn keyword jsmMnemonic astore_3 athrow baload bastore bipush breakpoint caload castore
syn keyword jsmMnemonic checkcast d2f d2i d2l dadd daload dastore dcmpg dcmpl dconst_0
syn keyword jsmMnemonic dconst_1 ddiv dload dload_0 dload_1 dload_2 dload_3 dmul dneg drem
syn keyword jsmMnemonic dreturn dstore dstore_0 dstore_1 dstore_2 dstore_3 dsub dup dup2
syn keyword jsmMnemonic dup2_x1 dup2_x2 dup_x1 dup_x2 f2d f2i f2l fadd faload fastore fcmpg
syn keyword jsmMnemonic fcmpl fconst_0 fconst_1 fconst_2 fdiv fload fload_0 fload_1 fload_2
syn keyword jsmMnemonic fload_3 fmul fneg frem freturn fstore fstore_0 fstore_1 fstore_2
syn keyword jsmMnemonic fstore_3 fsub getfield getstatic goto goto_w i2b i2c i2d i2f i2l i2s
syn keyword jsmMnemonic iadd iaload iand iastore iconst_0 iconst_1 iconst_2 iconst_3 iconst_4
syn keyword jsmMnemonic iconst_5 iconst_m1 idiv if_acmpeq if_acmpne if_icmpeq if_icmpge
syn keyword jsmMnemonic if_icmpgt if_icmple if_icmplt if_icmpne ifeq ifge ifgt ifle iflt ifne
syn keyword jsmMnemonic ifnonnull ifnull iinc iload iload_0 iload_1 iload_2 iload_3 impdep1
syn keyword jsmMnemonic impdep2 imul ineg instanceof invokedynamic invokeinterface
syn keyword jsmMnemonic invokespecial invokestatic invokevirtual ior irem ireturn ishl ishr
syn keyword jsmMnemonic istore istore_0 istore_1 istore_2 istore_3 isub iushr ixor jsr jsr_w
syn keyword jsmMnemonic l2d l2f l2i ladd laload land lastore lcmp lconst_0 lconst_1 ldc
syn keyword jsmMnemonic ldc2_w ldc_w ldiv lload lload_0 lload_1 lload_2 lload_3 lmul lneg
syn keyword jsmMnemonic lookupswitch lor lrem lreturn lshl lshr lstore lstore_0 lstore_1
syn keyword jsmMnemonic lstore_2 lstore_3 lsub lushr lxor monitorenter monitorexit
syn keyword jsmMnemonic multianewarray new newarray nop pop pop2 putfield putstatic ret
syn keyword jsmMnemonic return saload sastore sipush swap tableswitch widesyn keyword jsmBranch goto ifeq ifne iflt ifge ifgt ifle if_icmpeq if_icmpne if_icmplt
syn keyword jsmBranch if_icmpge if_icmpgt if_icmple if_acmpeq if_acmpne ifnull ifnonnull
syn keyword jsmBranch jsr ret tableswitch lookupswitch
syn match jsmDirective "\.\(code\|locals\|pool\|org\|byte\|short\|int\|long\|float\|double\|fill\)\>"
syn match jsmLabel "^\s*[A-Za-z_][A-Za-z_0-9]*:"
syn match jsmNumber "\<-\?\d\+\>"
syn match jsmNumber "\<0[xX]\x\+\>"
syn match jsmNumber "-\?\<\d\+\.\d*\([eE][-+]\?\d\+\)\?\>"
syn match jsmNumber "-\?\<\d\+[eE][-+]\?\d\+\>"
syn match jsmCharacter "'\\\=[^']'"
syn match jsmCharacter "'\\''"
syn match jsmComment ";.*$" contains=@Spell

hi def link jsmMnemonic Statement
hi def link jsmBranch Conditional
hi def link jsmDirective PreProc
hi def link jsmLabel Label
hi def link jsmNumber Number
hi def link jsmCharacter Character
hi def link jsmComment Comment

let b:current_syntax = "jsm"
