// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// The settings file's text as the key-file parser needs it and as a user's editor left it:
// line ends, the format line, lines the parser would refuse, and the spelling of a value.
// Functions of text only; they touch no file and hold no state.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace orvanta::settings_text {

// The file's bytes as the key-file parser is to read them: LF line ends, the format line of
// our own saves dropped, and every line that the parser would refuse carried as a comment, so
// that one such line does not cost the whole file. None when the bytes are no UTF-8 text.
std::optional<QByteArray> parserText(QByteArrayView fileBytes);

// The parser's output as the file is to hold it: the format line first, and the carried lines
// back as they stood.
QByteArray fileText(QByteArrayView parserOutput);

// Every CR LF, CR alone and run of CRs before a LF made one LF.
QByteArray withNewlines(QByteArrayView text);

// A value as the key-file syntax spells it.
QByteArray escapedValue(const QString &value);
// The text that `spelled` (as it stands after the '=') stands for.
QString decodedValue(QByteArrayView spelled);

// A group or key name exactly as its bytes spell it, a leading U+FEFF included.
QString utf8Text(QByteArrayView bytes);

} // namespace orvanta::settings_text
