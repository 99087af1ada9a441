#pragma once

// The kinds a receipt or payment document works with; stored kinds are
// ordinal + 1 (1 receipt, 2 payment).
enum TPayKind { pkDaryaft, pkPardakht };
enum TPayMode { pmInsert, pmEdit };
enum TOperationMode { opInsert, opEdit };
enum TTaransacation { trCASH, trPOS, trCheck, trVagozary };
enum TSegment { segAlone, segFactor };

inline int StoredPayKind(TPayKind k) { return k == pkPardakht ? 2 : 1; }
