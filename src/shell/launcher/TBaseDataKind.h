#pragma once

// The two base lists of the payroll that share one list window: jobs
// (tbl_WJob) and places of service (tbl_WKhedmatLocation). The launcher takes
// it, so it lives here.
enum TBaseDataKind { bkJob = 0, bklocation = 1 };
