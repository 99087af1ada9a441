#pragma once
#include <QString>

class TADOConnection;

// Facts of the whole installation, kept in the company-list database so that
// every computer working with the server reads the same values.
namespace TInstallation {

// The installation identifier appended to passwords before hashing. Made once,
// on first use, by whichever computer asks first; later calls (from any
// computer) read the same text. Query errors raise.
QString InstallationID(TADOConnection& companies);

}  // namespace TInstallation
