// The instruction table as a list: row, handler, name, and what operands a, b and c are read or written as.
// R1/R3 read one word or a vector, W1/W3 write, M1/M3 read and write, RUpTo3 copies up to three words,
// Addr takes a global's index, Jump is a signed statement distance, Number a bare number, None unused.
// The value stored by a store row goes from a into b; the operate-and-store rows compute b = b op a.
// Pointers are byte addresses into one word memory (globals, push stack, entity fields); pointer rows
// with a non-zero c add the integer word offset held in c.
#pragma once

#define QCVM_OPS(X)                                                                                       \
  X(0, DONE, "DONE", RUpTo3, None, None)             /* return (a copied to the return value) */        \
  X(1, MUL_F, "MUL_F", R1, R1, W1)                   /* c = a * b */                                    \
  X(2, MUL_V, "MUL_V", R3, R3, W1)                   /* c = dot product */                              \
  X(3, MUL_FV, "MUL_FV", R1, R3, W3)                 /* c = a * b (float times vector) */               \
  X(4, MUL_VF, "MUL_VF", R3, R1, W3)                 /* c = a * b (vector times float) */               \
  X(5, DIV_F, "DIV_F", R1, R1, W1)                   /* c = a / b */                                    \
  X(6, ADD_F, "ADD_F", R1, R1, W1)                   /* c = a + b */                                    \
  X(7, ADD_V, "ADD_V", R3, R3, W3)                                                                      \
  X(8, SUB_F, "SUB_F", R1, R1, W1)                                                                      \
  X(9, SUB_V, "SUB_V", R3, R3, W3)                                                                      \
  X(10, EQ_F, "EQ_F", R1, R1, W1)                    /* comparisons give 1 or 0 */                      \
  X(11, EQ_V, "EQ_V", R3, R3, W1)                                                                       \
  X(12, EQ_S, "EQ_S", R1, R1, W1)                    /* string texts compared */                        \
  X(13, EQ_E, "EQ_E", R1, R1, W1)                                                                       \
  X(14, EQ_FNC, "EQ_FNC", R1, R1, W1)                                                                   \
  X(15, NE_F, "NE_F", R1, R1, W1)                                                                       \
  X(16, NE_V, "NE_V", R3, R3, W1)                                                                       \
  X(17, NE_S, "NE_S", R1, R1, W1)                                                                       \
  X(18, NE_E, "NE_E", R1, R1, W1)                                                                       \
  X(19, NE_FNC, "NE_FNC", R1, R1, W1)                                                                   \
  X(20, LE_F, "LE_F", R1, R1, W1)                                                                       \
  X(21, GE_F, "GE_F", R1, R1, W1)                                                                       \
  X(22, LT_F, "LT_F", R1, R1, W1)                                                                       \
  X(23, GT_F, "GT_F", R1, R1, W1)                                                                       \
  X(24, LOADF_F, "LOADF_F", R1, R1, W1)              /* c = entity a's field b */                       \
  X(25, LOADF_V, "LOADF_V", R1, R1, W3)                                                                 \
  X(26, LOADF_S, "LOADF_S", R1, R1, W1)                                                                 \
  X(27, LOADF_E, "LOADF_E", R1, R1, W1)                                                                 \
  X(28, LOADF_FI, "LOADF_FI", R1, R1, W1)                                                               \
  X(29, LOADF_FU, "LOADF_FU", R1, R1, W1)                                                               \
  X(30, FLDADDRESS, "FLDADDRESS", R1, R1, W1)        /* c = pointer to entity a's field b */            \
  X(31, STORE_F, "STORE_F", R1, W1, None)            /* b = a */                                        \
  X(32, STORE_V, "STORE_V", R3, W3, None)                                                               \
  X(33, STORE_S, "STORE_S", R1, W1, None)                                                               \
  X(34, STORE_ENT, "STORE_ENT", R1, W1, None)                                                           \
  X(35, STORE_FLD, "STORE_FLD", R1, W1, None)                                                           \
  X(36, STORE_FNC, "STORE_FNC", R1, W1, None)                                                           \
  X(37, STOREP_F, "STOREP_F", R1, R1, R1)            /* *b = a */                                       \
  X(38, STOREP_V, "STOREP_V", R3, R1, R1)                                                               \
  X(39, STOREP_S, "STOREP_S", R1, R1, R1)                                                               \
  X(40, STOREP_ENT, "STOREP_ENT", R1, R1, R1)                                                           \
  X(41, STOREP_FLD, "STOREP_FLD", R1, R1, R1)                                                           \
  X(42, STOREP_FNC, "STOREP_FNC", R1, R1, R1)                                                           \
  X(43, RETURN, "RETURN", RUpTo3, None, None)        /* return value = a; leave the function */         \
  X(44, NOT_F, "NOT_F", R1, None, W1)                /* c = !a */                                       \
  X(45, NOT_V, "NOT_V", R3, None, W1)                                                                   \
  X(46, NOT_S, "NOT_S", R1, None, W1)                /* null or empty string */                         \
  X(47, NOT_ENT, "NOT_ENT", R1, None, W1)                                                               \
  X(48, NOT_FNC, "NOT_FNC", R1, None, W1)                                                               \
  X(49, IF, "IF", R1, Jump, None)                    /* jump by b when a's bits are not zero */         \
  X(50, IFNOT, "IFNOT", R1, Jump, None)                                                                 \
  X(51, CALL0, "CALL0", R1, None, None)              /* call function a with n arguments */             \
  X(52, CALL1, "CALL1", R1, None, None)                                                                 \
  X(53, CALL2, "CALL2", R1, None, None)                                                                 \
  X(54, CALL3, "CALL3", R1, None, None)                                                                 \
  X(55, CALL4, "CALL4", R1, None, None)                                                                 \
  X(56, CALL5, "CALL5", R1, None, None)                                                                 \
  X(57, CALL6, "CALL6", R1, None, None)                                                                 \
  X(58, CALL7, "CALL7", R1, None, None)                                                                 \
  X(59, CALL8, "CALL8", R1, None, None)                                                                 \
  X(60, STATE, "STATE", R1, R1, None)                /* self.frame = a, self.think = b, nextthink */    \
  X(61, GOTO, "GOTO", Jump, None, None)                                                                 \
  X(62, AND_F, "AND_F", R1, R1, W1)                                                                     \
  X(63, OR_F, "OR_F", R1, R1, W1)                                                                       \
  X(64, BITAND, "BITAND", R1, R1, W1)                /* on the float values' integer parts */           \
  X(65, BITOR, "BITOR", R1, R1, W1)                                                                     \
  X(66, MULSTORE_F, "MULSTORE_F", R1, M1, None)      /* b *= a */                                       \
  X(67, MULSTORE_VF, "MULSTORE_VF", R1, M3, None)    /* vector b *= float a */                          \
  X(68, MULSTOREP_F, "MULSTOREP_F", R1, R1, None)    /* *b *= a */                                      \
  X(69, MULSTOREP_VF, "MULSTOREP_VF", R1, R1, None)                                                     \
  X(70, DIVSTORE_F, "DIVSTORE_F", R1, M1, None)                                                         \
  X(71, DIVSTOREP_F, "DIVSTOREP_F", R1, R1, None)                                                       \
  X(72, ADDSTORE_F, "ADDSTORE_F", R1, M1, None)                                                         \
  X(73, ADDSTORE_V, "ADDSTORE_V", R3, M3, None)                                                         \
  X(74, ADDSTOREP_F, "ADDSTOREP_F", R1, R1, None)                                                       \
  X(75, ADDSTOREP_V, "ADDSTOREP_V", R3, R1, None)                                                       \
  X(76, SUBSTORE_F, "SUBSTORE_F", R1, M1, None)                                                         \
  X(77, SUBSTORE_V, "SUBSTORE_V", R3, M3, None)                                                         \
  X(78, SUBSTOREP_F, "SUBSTOREP_F", R1, R1, None)                                                       \
  X(79, SUBSTOREP_V, "SUBSTOREP_V", R3, R1, None)                                                       \
  X(80, FETCH_GBL_F, "FETCH_GBL_F", Addr, R1, W1)    /* c = array a[b]; the word before a holds the bound */ \
  X(81, FETCH_GBL_V, "FETCH_GBL_V", Addr, R1, W3)                                                       \
  X(82, FETCH_GBL_S, "FETCH_GBL_S", Addr, R1, W1)                                                       \
  X(83, FETCH_GBL_E, "FETCH_GBL_E", Addr, R1, W1)                                                       \
  X(84, FETCH_GBL_FNC, "FETCH_GBL_FNC", Addr, R1, W1)                                                   \
  X(85, CSTATE, "CSTATE", R1, R1, None)              /* cycle self.frame from a to b */                 \
  X(86, CWSTATE, "CWSTATE", R1, R1, None)            /* cycle self.weaponframe from a to b */           \
  X(87, THINKTIME, "THINKTIME", R1, R1, None)        /* a.nextthink = time + b */                       \
  X(88, BITSET_F, "BITSET_F", R1, M1, None)          /* b |= a */                                       \
  X(89, BITSETP_F, "BITSETP_F", R1, R1, None)        /* *b |= a */                                      \
  X(90, BITCLR_F, "BITCLR_F", R1, M1, None)          /* b &= ~a */                                      \
  X(91, BITCLRP_F, "BITCLRP_F", R1, R1, None)                                                           \
  X(92, RAND0, "RAND0", None, None, W1)              /* c = random in [0, 1) */                         \
  X(93, RAND1, "RAND1", R1, None, W1)                /* c = random in [0, a) */                         \
  X(94, RAND2, "RAND2", R1, R1, W1)                  /* c = random between a and b */                   \
  X(95, RANDV0, "RANDV0", None, None, W3)                                                               \
  X(96, RANDV1, "RANDV1", R3, None, W3)                                                                 \
  X(97, RANDV2, "RANDV2", R3, R3, W3)                                                                   \
  X(98, SWITCH_F, "SWITCH_F", R1, Jump, None)        /* remember a, jump by b to the cases */           \
  X(99, SWITCH_V, "SWITCH_V", R3, Jump, None)                                                           \
  X(100, SWITCH_S, "SWITCH_S", R1, Jump, None)                                                          \
  X(101, SWITCH_E, "SWITCH_E", R1, Jump, None)                                                          \
  X(102, SWITCH_FNC, "SWITCH_FNC", R1, Jump, None)                                                      \
  X(103, CASE, "CASE", R1, Jump, None)               /* jump by b when the switch value equals a */     \
  X(104, CASERANGE, "CASERANGE", R1, R1, Jump)       /* jump by c when a <= value <= b */               \
  X(105, CALL1H, "CALL1H", R1, RUpTo3, None)         /* parm0 = b, then call a */                       \
  X(106, CALL2H, "CALL2H", R1, RUpTo3, RUpTo3)       /* parm0 = b, parm1 = c, then call a */            \
  X(107, CALL3H, "CALL3H", R1, RUpTo3, RUpTo3)                                                          \
  X(108, CALL4H, "CALL4H", R1, RUpTo3, RUpTo3)                                                          \
  X(109, CALL5H, "CALL5H", R1, RUpTo3, RUpTo3)                                                          \
  X(110, CALL6H, "CALL6H", R1, RUpTo3, RUpTo3)                                                          \
  X(111, CALL7H, "CALL7H", R1, RUpTo3, RUpTo3)                                                          \
  X(112, CALL8H, "CALL8H", R1, RUpTo3, RUpTo3)                                                          \
  X(113, STORE_I, "STORE_I", R1, W1, None)                                                              \
  X(114, STORE_IF, "STORE_IF", R1, W1, None)         /* float b = integer a */                          \
  X(115, STORE_FI, "STORE_FI", R1, W1, None)         /* integer b = float a */                          \
  X(116, ADD_I, "ADD_I", R1, R1, W1)                 /* integer arithmetic wraps */                     \
  X(117, ADD_FI, "ADD_FI", R1, R1, W1)               /* float a + integer b, float result */            \
  X(118, ADD_IF, "ADD_IF", R1, R1, W1)                                                                  \
  X(119, SUB_I, "SUB_I", R1, R1, W1)                                                                    \
  X(120, SUB_FI, "SUB_FI", R1, R1, W1)                                                                  \
  X(121, SUB_IF, "SUB_IF", R1, R1, W1)                                                                  \
  X(122, C_ITOF, "C_ITOF", R1, None, W1)                                                                \
  X(123, C_FTOI, "C_FTOI", R1, None, W1)                                                                \
  X(124, CP_ITOF, "CP_ITOF", R1, None, W1)           /* c = float of the integer at pointer a */        \
  X(125, CP_FTOI, "CP_FTOI", R1, None, W1)           /* c = integer of the float at pointer a */        \
  X(126, LOADF_I, "LOADF_I", R1, R1, W1)                                                                \
  X(127, STOREP_I, "STOREP_I", R1, R1, R1)                                                              \
  X(128, STOREP_IF, "STOREP_IF", R1, R1, R1)         /* float *b = integer a */                         \
  X(129, STOREP_FI, "STOREP_FI", R1, R1, R1)         /* integer *b = float a */                         \
  X(130, BITAND_I, "BITAND_I", R1, R1, W1)                                                              \
  X(131, BITOR_I, "BITOR_I", R1, R1, W1)                                                                \
  X(132, MUL_I, "MUL_I", R1, R1, W1)                                                                    \
  X(133, DIV_I, "DIV_I", R1, R1, W1)                 /* division by zero stops the program */           \
  X(134, EQ_I, "EQ_I", R1, R1, W1)                                                                      \
  X(135, NE_I, "NE_I", R1, R1, W1)                                                                      \
  X(136, IFNOTS, "IFNOTS", R1, Jump, None)           /* jump when the string is null or empty */        \
  X(137, IFS, "IFS", R1, Jump, None)                                                                    \
  X(138, NOT_I, "NOT_I", R1, None, W1)                                                                  \
  X(139, DIV_VF, "DIV_VF", R3, R1, W3)                                                                  \
  X(140, BITXOR_I, "BITXOR_I", R1, R1, W1)                                                              \
  X(141, RSHIFT_I, "RSHIFT_I", R1, R1, W1)           /* counts outside 0-31 shift everything out */     \
  X(142, LSHIFT_I, "LSHIFT_I", R1, R1, W1)                                                              \
  X(143, GLOBALADDRESS, "GLOBALADDRESS", Addr, R1, W1) /* c = pointer to global a + b words */          \
  X(144, ADD_PIW, "ADD_PIW", R1, R1, W1)             /* c = pointer a + b words */                      \
  X(145, LOADA_F, "LOADA_F", Addr, R1, W1)           /* c = global a + b */                             \
  X(146, LOADA_V, "LOADA_V", Addr, R1, W3)                                                              \
  X(147, LOADA_S, "LOADA_S", Addr, R1, W1)                                                              \
  X(148, LOADA_ENT, "LOADA_ENT", Addr, R1, W1)                                                          \
  X(149, LOADA_FLD, "LOADA_FLD", Addr, R1, W1)                                                          \
  X(150, LOADA_FNC, "LOADA_FNC", Addr, R1, W1)                                                          \
  X(151, LOADA_I, "LOADA_I", Addr, R1, W1)                                                              \
  X(152, STORE_P, "STORE_P", R1, W1, None)                                                              \
  X(153, LOADF_P, "LOADF_P", R1, R1, W1)                                                                \
  X(154, LOADP_F, "LOADP_F", R1, R1, W1)             /* c = *(a + b words) */                           \
  X(155, LOADP_V, "LOADP_V", R1, R1, W3)                                                                \
  X(156, LOADP_S, "LOADP_S", R1, R1, W1)                                                                \
  X(157, LOADP_ENT, "LOADP_ENT", R1, R1, W1)                                                            \
  X(158, LOADP_FLD, "LOADP_FLD", R1, R1, W1)                                                            \
  X(159, LOADP_FNC, "LOADP_FNC", R1, R1, W1)                                                            \
  X(160, LOADP_I, "LOADP_I", R1, R1, W1)                                                                \
  X(161, LE_I, "LE_I", R1, R1, W1)                   /* integer comparisons give integer 1 or 0 */      \
  X(162, GE_I, "GE_I", R1, R1, W1)                                                                      \
  X(163, LT_I, "LT_I", R1, R1, W1)                                                                      \
  X(164, GT_I, "GT_I", R1, R1, W1)                                                                      \
  X(165, LE_IF, "LE_IF", R1, R1, W1)                 /* integer a against float b */                    \
  X(166, GE_IF, "GE_IF", R1, R1, W1)                                                                    \
  X(167, LT_IF, "LT_IF", R1, R1, W1)                                                                    \
  X(168, GT_IF, "GT_IF", R1, R1, W1)                                                                    \
  X(169, LE_FI, "LE_FI", R1, R1, W1)                 /* float a against integer b */                    \
  X(170, GE_FI, "GE_FI", R1, R1, W1)                                                                    \
  X(171, LT_FI, "LT_FI", R1, R1, W1)                                                                    \
  X(172, GT_FI, "GT_FI", R1, R1, W1)                                                                    \
  X(173, EQ_IF, "EQ_IF", R1, R1, W1)                                                                    \
  X(174, EQ_FI, "EQ_FI", R1, R1, W1)                 /* float result */                                 \
  X(175, ADD_SF, "ADD_SF", R1, R1, W1)               /* c = string a advanced by b characters */        \
  X(176, SUB_S, "SUB_S", R1, R1, W1)                 /* c = distance between two string values */       \
  X(177, STOREP_C, "STOREP_C", R1, R1, None)         /* character at string b = a */                    \
  X(178, LOADP_C, "LOADP_C", R1, R1, W1)             /* c = character b of string a */                  \
  X(179, MUL_IF, "MUL_IF", R1, R1, W1)                                                                  \
  X(180, MUL_FI, "MUL_FI", R1, R1, W1)                                                                  \
  X(181, MUL_VI, "MUL_VI", R3, R1, W3)                                                                  \
  X(182, MUL_IV, "MUL_IV", R1, R3, W3)                                                                  \
  X(183, DIV_IF, "DIV_IF", R1, R1, W1)                                                                  \
  X(184, DIV_FI, "DIV_FI", R1, R1, W1)                                                                  \
  X(185, BITAND_IF, "BITAND_IF", R1, R1, W1)                                                            \
  X(186, BITOR_IF, "BITOR_IF", R1, R1, W1)                                                              \
  X(187, BITAND_FI, "BITAND_FI", R1, R1, W1)                                                            \
  X(188, BITOR_FI, "BITOR_FI", R1, R1, W1)                                                              \
  X(189, AND_I, "AND_I", R1, R1, W1)                                                                    \
  X(190, OR_I, "OR_I", R1, R1, W1)                                                                      \
  X(191, AND_IF, "AND_IF", R1, R1, W1)                                                                  \
  X(192, OR_IF, "OR_IF", R1, R1, W1)                                                                    \
  X(193, AND_FI, "AND_FI", R1, R1, W1)                                                                  \
  X(194, OR_FI, "OR_FI", R1, R1, W1)                                                                    \
  X(195, NE_IF, "NE_IF", R1, R1, W1)                                                                    \
  X(196, NE_FI, "NE_FI", R1, R1, W1)                                                                    \
  X(197, GSTOREP_I, "GSTOREP_I", R1, R1, None)       /* global number b (a float) = a */                \
  X(198, GSTOREP_F, "GSTOREP_F", R1, R1, None)                                                          \
  X(199, GSTOREP_ENT, "GSTOREP_ENT", R1, R1, None)                                                      \
  X(200, GSTOREP_FLD, "GSTOREP_FLD", R1, R1, None)                                                      \
  X(201, GSTOREP_S, "GSTOREP_S", R1, R1, None)                                                          \
  X(202, GSTOREP_FNC, "GSTOREP_FNC", R1, R1, None)                                                      \
  X(203, GSTOREP_V, "GSTOREP_V", R3, R1, None)                                                          \
  X(204, GADDRESS, "GADDRESS", Addr, R1, W1)         /* c = global number of a plus float b */          \
  X(205, GLOAD_I, "GLOAD_I", R1, None, W1)           /* c = global number a (a float) */                \
  X(206, GLOAD_F, "GLOAD_F", R1, None, W1)                                                              \
  X(207, GLOAD_FLD, "GLOAD_FLD", R1, None, W1)                                                          \
  X(208, GLOAD_ENT, "GLOAD_ENT", R1, None, W1)                                                          \
  X(209, GLOAD_S, "GLOAD_S", R1, None, W1)                                                              \
  X(210, GLOAD_FNC, "GLOAD_FNC", R1, None, W1)                                                          \
  X(211, BOUNDCHECK, "BOUNDCHECK", R1, Number, Number) /* stop unless c <= integer a < b */             \
  X(212, UNUSED, "UNUSED", None, None, None)         /* does nothing */                                 \
  X(213, PUSH, "PUSH", R1, None, W1)                 /* c = pointer to a fresh words of push stack */   \
  X(214, POP, "POP", R1, None, None)                 /* release a words of push stack */                \
  X(215, SWITCH_I, "SWITCH_I", R1, Jump, None)                                                          \
  X(216, GLOAD_S2, "GLOAD_S", R1, None, W1)                                                             \
  X(217, IF_F, "IF_F", R1, Jump, None)               /* jump when the float value is not zero */        \
  X(218, IFNOT_F, "IFNOT_F", R1, Jump, None)

// Declares every handler.
#define QCVM_DECLARE_OP(n, id, name, a, b, c) void Op_##id(QcvmVm& vm, const QcvmStatement& s);
struct QcvmVm;
struct QcvmStatement;
QCVM_OPS(QCVM_DECLARE_OP)
