// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "command_line.h"

#include "moment_print.h"
#include "project_facts.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace orvanta {

namespace {

// Each text in English and in Japanese.
QString say(Language language, const char16_t *english, const char16_t *japanese)
{
    return QString::fromUtf16(language == Language::Japanese ? japanese : english);
}

// Holds the option descriptions from which helpText() builds its text. The arguments themselves
// are read by walk(), which knows the option names on its own, so an option added here has to be
// added there as well.
struct Parser
{
    explicit Parser(Language language)
        : help{{QStringLiteral("h"), QStringLiteral("help")},
               say(language, u"Print these options and exit.", u"この説明を表示して終了します。")},
          version{
              {QStringLiteral("v"), QStringLiteral("version")},
              say(language, u"Print the version and exit.", u"バージョンを表示して終了します。")},
          newWindow{QStringLiteral("new-window"),
                    say(language, u"Open a window of its own even when Orvanta is running.",
                        u"動作中の Orvanta があっても、別のウィンドウで起動します。")},
          at{QStringLiteral("at"),
             say(language,
                 u"Print every shown city's time at that moment (\"2027-01-05 10:00\", "
                 u"\"1/5 10:00\", \"10:00\") and exit.",
                 u"その日時（\"2027-01-05 10:00\"、\"1/5 10:00\"、\"10:00\"）の各都市の"
                 u"時刻を表示して終了します。"),
             say(language, u"moment", u"日時")},
          city{QStringLiteral("city"),
               say(language,
                   u"With --at: the moment is that city's time (the clock zone's by "
                   u"default).",
                   u"--at の日時をその都市の時刻とします（既定は内蔵時計の都市）。"),
               say(language, u"name", u"都市名")}
    {
        parser.setApplicationDescription(
            say(language, u"Orvanta: a world clock with nine cities along a world map",
                u"Orvanta: 世界地図と九つの都市の時刻を表示する時計"));
        parser.addOptions({help, version, newWindow, at, city});
    }

    QCommandLineParser parser;
    QCommandLineOption help;
    QCommandLineOption version;
    QCommandLineOption newWindow;
    QCommandLineOption at;
    QCommandLineOption city;
};

// The toolkit's own options, which it takes out of the arguments as it starts (with one dash
// or two): those followed by a value, and those that stand alone.
const QStringList kToolkitWithValue = {u"platform"_s,
                                       u"platformpluginpath"_s,
                                       u"platformtheme"_s,
                                       u"plugin"_s,
                                       u"qwindowgeometry"_s,
                                       u"qwindowtitle"_s,
                                       u"qwindowicon"_s,
                                       u"geometry"_s,
                                       u"title"_s,
                                       u"icon"_s,
                                       u"session"_s,
                                       u"display"_s,
                                       u"name"_s,
                                       u"visual"_s,
                                       u"style"_s,
                                       u"stylesheet"_s};
const QStringList kToolkitAlone = {u"reverse"_s, u"testability"_s, u"widgetcount"_s,
                                   u"sync"_s,    u"nograb"_s,      u"dograb"_s};

// Walks the arguments into `line`: our options, and the first mistake said in `language`.
// An option is whole: one dash and one letter or two dashes and a name (-reverse is no -r -e
// -v ..., so -v is only ever typed as -v).
void walk(const QStringList &arguments, bool toolkitOptions, Language language, CommandLine &line)
{
    // Keeps only the first mistake. The walk goes on after it, so that a later --help or --version
    // is still found and readCommandLine() can drop the error.
    const auto mistake = [&line](const QString &text) {
        if (line.error.isEmpty())
            line.error = text;
    };
    const auto unexpected = [&](const QString &typed) {
        mistake(say(language, u"Unexpected argument '%1'.", u"'%1' は余分な引数です。").arg(typed));
    };
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &typed = arguments.at(i);
        // Everything after "--" is positional, and the program takes no positional arguments, so
        // the first one is reported. A "--" at the very end is accepted.
        if (typed == u"--"_s) {
            if (i + 1 < arguments.size())
                unexpected(arguments.at(i + 1));
            break;
        }
        // A lone "-" and an empty argument count as positional too.
        if (!typed.startsWith(u'-') || typed.size() == 1) {
            unexpected(typed);
            continue;
        }
        const bool twoDashes = typed.startsWith(u"--"_s);
        const QString body = typed.mid(twoDashes ? 2 : 1);
        // For "--at=10:00" the body is "at=10:00", equals is 2 and the name is "at". Only the
        // first '=' splits, so a value may contain more of them.
        const qsizetype equals = body.indexOf(u'=');
        const QString name = equals < 0 ? body : body.left(equals);
        if (toolkitOptions) {
            // "-style fusion" skips two arguments and "-style=fusion" one. If the value is missing
            // at the end, the extra step only ends the loop.
            if (kToolkitWithValue.contains(name)) {
                if (equals < 0)
                    ++i; // its value
                continue;
            }
            // With a value attached, as in "-reverse=1", a stand-alone option is not recognised
            // here and ends up reported as unknown. The last name passes with or without a value.
            if ((kToolkitAlone.contains(name) && equals < 0) || name == u"qmljsdebugger"_s)
                continue;
        }
        // The options that take a value: "--at VALUE" or "--at=VALUE".
        std::optional<QString> *value = nullptr;
        if (twoDashes && name == u"at"_s)
            value = &line.at;
        else if (twoDashes && name == u"city"_s)
            value = &line.city;
        // The next argument is taken as the value whatever it looks like, even with a leading
        // dash. "--at=" gives a value that is set but empty, which differs from no --at, and a
        // repeated option overwrites the earlier value.
        if (value) {
            if (equals >= 0)
                *value = body.mid(equals + 1);
            else if (i + 1 < arguments.size())
                *value = arguments.at(++i);
            else
                mistake(say(language, u"The option '%1' needs a value.",
                            u"オプション '%1' には値が必要です。")
                            .arg(typed));
            continue;
        }
        bool *flag = nullptr;
        // The long name needs two dashes and the letter one, so "--h" and "-help" both fall
        // through to the unknown option message.
        if (twoDashes ? name == u"help"_s : name == u"h"_s)
            flag = &line.help;
        else if (twoDashes ? name == u"version"_s : name == u"v"_s)
            flag = &line.version;
        else if (twoDashes && name == u"new-window"_s)
            flag = &line.newWindow;
        if (!flag)
            mistake(say(language, u"Unknown option '%1'.", u"'%1' は未知のオプションです。")
                        .arg(typed));
        else if (equals >= 0)
            mistake(say(language, u"The option '%1' takes no value.",
                        u"オプション '%1' には値を付けられません。")
                        .arg(typed));
        else
            *flag = true;
    }
}

void print(FILE *stream, const QString &text)
{
    // Converted to the locale's encoding for the terminal. The flush matters to holdOrEnd(), which
    // leaves through _exit(), and that does not write out stdio buffers.
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

CommandLine readCommandLine(const QStringList &arguments, bool toolkitOptions, Language language)
{
    CommandLine line;
    walk(arguments, toolkitOptions, language, line);
    // Checked after the walk because --city may come before --at. A mistake found in the walk
    // takes precedence.
    if (line.city && !line.at && line.error.isEmpty())
        line.error = say(language, u"The option '--city' is used with '--at'.",
                         u"オプション '--city' は '--at' と共に使います。");
    // Asked for an answer, the program gives it and starts nothing that could go wrong.
    if (line.help || line.version)
        line.error.clear();
    return line;
}

QString helpText(Language language)
{
    return Parser(language).parser.helpText();
}

QString versionText()
{
    return QStringLiteral("orvanta %1\n").arg(QStringLiteral(ORVANTA_VERSION));
}

QString commandLineErrorText(const CommandLine &line, Language language)
{
    return u"orvanta: "_s + line.error + u'\n' +
           say(language, u"Try 'orvanta --help' for the options.",
               u"オプションは 'orvanta --help' で表示されます。") +
           u'\n';
}

// Reads the arguments with toolkitOptions true, since no application object has removed Qt's own
// options yet. An empty result means the normal start goes on. In that case no QCoreApplication
// has been made here, which leaves the caller free to make its QApplication; on the other paths
// the local one is gone again by the return.
std::optional<int> answerWithoutDisplay(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const Language language = messageLanguage();
    const CommandLine line = readCommandLine(arguments, true, language);
    if (!line.error.isEmpty()) {
        print(stderr, commandLineErrorText(line, language));
        return 1;
    }
    if (!line.help && !line.version && !line.at)
        return std::nullopt;
    // Only for the answer: the usage line's program name and Qt's translated headings, in the
    // language of the rest.
    QCoreApplication app(argc, argv);
    // Declared after app, so it is destroyed first, while the application it is installed on still
    // exists. It has to live until the help text is built.
    QTranslator qt;
    if (language == Language::Japanese &&
        loadToolkitTranslation(qt, QLocale(QLocale::Japanese, QLocale::Japan)))
        QCoreApplication::installTranslator(&qt);
    // When several are given, --help wins over --version, and both win over --at.
    if (!line.help && !line.version)
        return printMoment(*line.at, line.city, language);
    print(stdout, line.help ? helpText(language) : versionText());
    return 0;
}

// Qt looks for the most specific file first, such as qtbase_ja_JP, and then for shorter names such
// as qtbase_ja. False means none was loaded, and the callers then leave the translator
// uninstalled.
bool loadToolkitTranslation(QTranslator &translator, const QLocale &locale)
{
    return translator.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

// Names the display that was most likely tried, going by the three environment values. A platform
// other than xcb or wayland is named itself. The Wayland display is named for a platform starting
// with "wayland", or when only the Wayland variable is set: with no platform, no X11 display and
// "wayland-0", the message quotes "wayland-0". Otherwise the X11 display is quoted, or reported as
// not set.
QString noDisplayMessage(const QByteArray &platform, const QByteArray &x11Display,
                         const QByteArray &waylandDisplay, Language language)
{
    const auto quoted = [](const QByteArray &name) {
        return QStringLiteral("\"%1\"").arg(QString::fromLocal8Bit(name));
    };
    QString what;
    if (!platform.isEmpty() && platform != "xcb" && !platform.startsWith("wayland"))
        what = say(language, u"cannot open the platform %1", u"プラットフォーム %1 を開けません")
                   .arg(quoted(platform));
    else if (platform.startsWith("wayland") || (x11Display.isEmpty() && !waylandDisplay.isEmpty()))
        what =
            say(language, u"cannot open the Wayland display %1", u"Wayland の画面 %1 を開けません")
                .arg(quoted(waylandDisplay));
    else if (!x11Display.isEmpty())
        what = say(language, u"cannot open the display %1", u"画面 %1 を開けません")
                   .arg(quoted(x11Display));
    else
        what = say(language, u"cannot open a display: DISPLAY is not set",
                   u"画面を開けません: DISPLAY が設定されていません");
    return u"orvanta: "_s + what + u'\n';
}

namespace {

// The handler that was in place before the guard, put back by its destructor.
QtMessageHandler g_previous = nullptr;
// One message kept for later. The context's pointers need not outlast the handler call, so the
// strings are copied. The line number is not kept.
struct Held
{
    QtMsgType type;
    QString message;
    QByteArray file, function, category; // what the context points into
};
// Global because a Qt message handler is a plain function and cannot carry a pointer to the guard.
// It is non-null only during a guard's life, so two guards must not overlap.
QList<Held> *g_held = nullptr;

// Installed by NoDisplayGuard. Messages below fatal are queued for the destructor; a fatal one
// ends the process here, and neither it nor the queue is printed.
void holdOrEnd(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        // A null pointer in the context becomes a null QByteArray, which the destructor turns back
        // into a null pointer.
        Held h{type, message, context.file, context.function, context.category};
        g_held->append(h);
        return;
    }
    // Qt aborts right after this; end first, with the user's line and nothing else.
    print(stderr, noDisplayMessage(qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"),
                                   qgetenv("WAYLAND_DISPLAY"), messageLanguage()));
    ::_exit(1);
}

} // namespace

// The list is made before the handler is installed, because a message may arrive as soon as the
// handler is in place.
NoDisplayGuard::NoDisplayGuard()
{
    g_held = new QList<Held>;
    g_previous = qInstallMessageHandler(holdOrEnd);
}

NoDisplayGuard::~NoDisplayGuard()
{
    // The old handler goes back first. Otherwise qt_message_output() would call holdOrEnd() again
    // and append to the list being walked.
    qInstallMessageHandler(g_previous);
    for (Held &h : *g_held) {
        // The context only borrows the strings of h, which stay alive until the list is deleted
        // below. The 0 stands in for the line number.
        const QMessageLogContext context(h.file.isNull() ? nullptr : h.file.constData(), 0,
                                         h.function.isNull() ? nullptr : h.function.constData(),
                                         h.category.isNull() ? nullptr : h.category.constData());
        qt_message_output(h.type, context, h.message);
    }
    delete g_held;
    g_held = nullptr;
}

} // namespace orvanta
