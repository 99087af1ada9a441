#pragma once

// The two management report builders: goods (stored report type 1) and
// persons and accounts (stored report type 2).
enum TReportCreatorType { rctFactorGoods = 0, rctDocumentAccount = 1 };
