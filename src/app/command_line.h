// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

#include "language.h"

#include <QString>
#include <QStringList>

#include <optional>

class QLocale;
class QTranslator;

namespace orvanta {

// What the command line asks for.
struct CommandLine
{
    bool help = false;
    bool version = false;
    bool newWindow = false; // a copy of its own beside a running one
    // --at: print every shown city's time at this moment instead of opening a window;
    // --city: the city whose clock the moment is read on.
    std::optional<QString> at;
    std::optional<QString> city;
    QString error; // a mistake of the user's, said in one line; empty when none
};

// Reads the arguments, the program's name first. While the toolkit's own options (-platform,
// -style, ...) are still among them, pass `toolkitOptions` true: they and their values are
// then left alone. A mistake is said in `language`, the argument echoed as it was typed.
CommandLine readCommandLine(const QStringList &arguments, bool toolkitOptions,
                            Language language = Language::English);

QString helpText(Language language = Language::English);
QString versionText();

// The two lines printed on standard error for a mistake in the command line.
QString commandLineErrorText(const CommandLine &line, Language language);

// Answers --help and --version (on stdout) and a mistake (on stderr) before any display is
// sought. Returns the exit status when the program must end here.
std::optional<int> answerWithoutDisplay(int argc, char *argv[]);

// Qt's own texts (the line edits' context menu, the command line's headings) in the user's
// language, when Qt's translation for it is installed.
bool loadToolkitTranslation(QTranslator &translator, const QLocale &locale);

// The one line printed when no display can be opened.
QString noDisplayMessage(const QByteArray &platform, const QByteArray &x11Display,
                         const QByteArray &waylandDisplay, Language language = Language::English);

// From its construction until its destruction (around the application object's), a display
// that cannot be opened ends the program with noDisplayMessage() and status 1, instead of
// Qt's abort with a core dump. The toolkit's own lines about it are held back meanwhile, and
// passed on when the display did open.
class NoDisplayGuard
{
public:
    NoDisplayGuard();
    ~NoDisplayGuard();
    NoDisplayGuard(const NoDisplayGuard &) = delete;
    NoDisplayGuard &operator=(const NoDisplayGuard &) = delete;
};

} // namespace orvanta
