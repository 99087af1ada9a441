#pragma once
#include <QString>

// Four-part versions "major.minor.release.build".
//
// The executable's version resource is a marker compiled into the program:
// "KelvaroFileVersion=" followed by the version the build was made with
// (KELVARO_VERSION). GetExeFileVersion finds it in any executable file, so an
// installed build, a downloaded one and a test's stand-in are read alike.

// The marker's prefix; a file that carries its version writes the version
// right after it.
inline constexpr const char* kVersionMarker = "KelvaroFileVersion=";

// The version this program was built as, in four parts.
QString CompiledVersion();

// "%d.%d.%d.%d" of the version the file carries; "0.0.0.0" when the file is
// missing, unreadable or carries none.
QString GetExeFileVersion(const QString& FileName);

// The four numbers of a version text: missing parts count as 0, parts that are
// not numbers as 0, parts after the fourth are ignored.
void ParseVersion(const QString& S, int& A, int& B, int& C, int& D);

// 1 when V1 is newer, -1 when older, 0 when equal (the four numbers in order).
int CompareVersions(const QString& V1, const QString& V2);
