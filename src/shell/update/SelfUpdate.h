#pragma once
#include <QString>

class QProgressBar;

// The self-update: at start the program asks the update service for the newest
// version; when it is newer than the executable, the archive is downloaded,
// checked, unpacked into the program folder, and a swap script replaces the
// executable once this program has ended, then starts the new build.
//
// Nothing downloaded is trusted until checked, and every check comes before
// anything is unpacked: https only (certificates verified); the manifest must
// carry the archive's SHA-256 ("sha256", hex) and the publisher's signature
// ("signature", base64) over version and hash (UpdateSignature.h), checked
// against the public key the program was built with; the downloaded archive
// must have that hash; its entries must stay inside the program folder
// (UpdateArchive.h) and it must hold the new executable. Any failure leaves
// the installed program as it was.
//
// Manifest: {"version": "2.0.0.0", "url": "https://.../NuvestaUpdate.zip",
//            "sha256": "<hex>", "signature": "<base64>"}

// The manifest's path on the update service.
inline constexpr const char* kUpdateManifestPath = "/CDTolvane/Plus/versionexe.json";
// The downloaded archive, in the program folder.
inline constexpr const char* kUpdateArchiveName = "NuvestaUpdate.zip";

// UpdateOptions().Host + kUpdateManifestPath.
QString UpdateManifestURL();

// The new executable's name in the archive: EXEName's name without its
// extension, "NEW", then the extension again ("Kelvaro" -> "KelvaroNEW",
// "Kelvaro.exe" -> "KelvaroNEW.exe").
QString UpdateNewExeName(const QString& EXEName);

// The swap script's name: EXEName without extension + ".sh".
QString UpdateSwapScriptName(const QString& EXEName);

// The whole check for EXEName (a file name in the program folder). False when
// the manifest could not be fetched or read or a member is missing; True when
// the program is not older than the manifest's version. A refused check
// (signature, hash, archive) and a failed download raise. After it has started
// the swap script it ends with EAbort instead of returning.
bool Update_CheckAndStart(const QString& ManifestURL, const QString& EXEName, QProgressBar* ProgressBar);

// Writes the swap script into the program folder and starts it, detached, to
// wait for this program (UpdateOptions().WaitForPid) to end, put NewExeName in
// the place of oldEXE and start it; then ends with EAbort. Both names are
// plain file names in the program folder.
[[noreturn]] void WriteAndRunSwapBatch(const QString& oldEXE, const QString& NewExeName);

// Start-up's update step: Update_CheckAndStart against the built-in service for
// the running executable, inside a guard that swallows every failure. True when
// the swap script has started: start-up should then end silently, so the new
// build replaces this one at once. Without a publisher key in the build
// nothing is asked of the network.
bool Update_StartupCheck(QProgressBar* ProgressBar);
