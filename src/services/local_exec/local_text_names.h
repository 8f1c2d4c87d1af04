#pragma once

#include <QString>

#include <optional>

namespace bm::localtext {

// A name part that Windows reserves for a device: the text before its first
// "." is CON, PRN, AUX, NUL, COM1 to COM9 or LPT1 to LPT9 (any case).
bool isReservedDeviceName(const QString &part);

// Whether a trimmed name can be used for a new file beside others: 1 to 80
// characters, no "/", "\" or ":", not "." or "..", no control character and
// no reserved device name.
bool isAcceptableNewFileName(const QString &name);

// The relative file name `raw` for a code file with extension `ext`,
// normalised ("\" to "/", leading "./" removed), or none when it is not
// acceptable: empty or over 240 characters, absolute or with a drive letter,
// with a control character or one of < > " | ? *, with an empty, "." or
// ".." part or a reserved device name, or not ending with `ext`.
std::optional<QString> codeFileName(const QString &raw, const QString &ext);

} // namespace bm::localtext
