/*
 * Reads desktop entry files into programs that can open a file, and builds the command line that
 * opens one. parse() collects the keys of the main group, undoes their escapes, splits Exec into
 * arguments and returns nothing unless the program is visible, takes a file and can be run here.
 * commandFor() later fills the file into those arguments. They stay a list throughout, so a file
 * name with spaces remains one argument.
 */
#include "DesktopEntry.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The general escapes of a string value: \s \n \t \r \\.
QString unescapeValue(const QString& value)
{
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept. Unknown escapes keep
        // their backslash as well, so that splitExec() can still read sequences such as \" inside
        // quotes.
        if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        const QChar next = value[++i];
        if (next == QLatin1Char('s'))
            text += QLatin1Char(' ');
        else if (next == QLatin1Char('n'))
            text += QLatin1Char('\n');
        else if (next == QLatin1Char('t'))
            text += QLatin1Char('\t');
        else if (next == QLatin1Char('r'))
            text += QLatin1Char('\r');
        else if (next == QLatin1Char('\\'))
            text += QLatin1Char('\\');
        else
            text += QLatin1Char('\\') + next;
    }
    return text;
}

bool takesFile(const QStringList& exec)
{
    for (const QString& argument : exec)
        for (const char* code : {"%f", "%F", "%u", "%U"})
            if (argument.contains(QLatin1String(code)))
                return true;
    return false;
}

} // namespace

// For /tmp/a b.png the arguments {viewer, --open=%f, %i} become {viewer, --open=/tmp/a b.png}.
QStringList DesktopProgram::commandFor(const QString& file) const
{
    QStringList command;
    for (const QString& argument : exec) {
        // A list code standing alone becomes the one file; the others are left out.
        if (argument == QLatin1String("%F") || argument == QLatin1String("%U")) {
            command << file;
            continue;
        }
        // Dropped as whole arguments; going through the loop below they would leave empty strings
        // in the command.
        if (argument == QLatin1String("%i") || argument == QLatin1String("%c") || argument == QLatin1String("%k"))
            continue;
        QString filled;
        for (qsizetype i = 0; i < argument.size(); ++i) {
            // A % at the end of an argument has no code after it and is kept as it stands.
            if (argument[i] != QLatin1Char('%') || i + 1 == argument.size()) {
                filled += argument[i];
                continue;
            }
            const QChar code = argument[++i];
            if (code == QLatin1Char('%'))
                filled += QLatin1Char('%');
            else if (QStringLiteral("fFuU").contains(code))
                filled += file;
            // Any other code stands for nothing here.
        }
        command << filled;
    }
    return command;
}

namespace DesktopEntry {

std::optional<QStringList> splitExec(const QString& exec)
{
    QStringList arguments;
    QString current;
    // Tells an empty quoted argument from no argument: "" sets it without adding a character, so
    // an empty string is still appended.
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            // Inside quotes a backslash escapes only these four characters and is otherwise kept.
            // The value has been through unescapeValue() by now, so four backslashes in the file
            // are two here and one in the argument.
            if (c == QLatin1Char('\\') && i + 1 < exec.size() && QStringLiteral("\"`$\\").contains(exec[i + 1])) {
                current += exec[++i];
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                current += c;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
            inWord = true;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inWord)
                arguments << current;
            current.clear();
            inWord = false;
        } else {
            current += c;
            inWord = true;
        }
    }
    // An unclosed quote makes the whole value invalid, and parse() then rejects the entry.
    if (quoted)
        return std::nullopt;
    if (inWord)
        arguments << current;
    return arguments;
}

bool isRunnable(const QString& program)
{
    if (program.isEmpty())
        return false;
    // With a slash the program must be an absolute path, so bin/viewer is refused; a bare name is
    // looked up in PATH.
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo file(program);
        return file.isAbsolute() && file.isFile() && file.isExecutable();
    }
    return !QStandardPaths::findExecutable(program).isEmpty();
}

std::optional<DesktopProgram> parse(const QString& id, const QByteArray& text)
{
    QMap<QString, QString> values;
    bool inEntry = false;
    for (const QByteArray& rawLine : text.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Other groups can carry a Name and Exec of their own, so their keys are skipped until
            // the main group's header.
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Also skips lines without "=" (-1) and those with an empty key (0).
        if (!inEntry || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        // The first value of a key wins. Name[de] is a key of its own and doesn't replace Name.
        if (!values.contains(key))
            values.insert(key, unescapeValue(line.mid(equals + 1).trimmed()));
    }
    const auto yes = [&](const char* key) { return values.value(QLatin1String(key)).compare(QLatin1String("true")) == 0; };
    if (values.value(QStringLiteral("Type")) != QLatin1String("Application") || yes("Hidden") || yes("NoDisplay"))
        return std::nullopt;
    const QString tryExec = values.value(QStringLiteral("TryExec"));
    if (!tryExec.isEmpty() && !isRunnable(tryExec))
        return std::nullopt;
    const auto exec = splitExec(values.value(QStringLiteral("Exec")));
    // The empty check must stand before first(), which needs at least one element.
    if (!exec || exec->isEmpty() || !takesFile(*exec) || !isRunnable(exec->first()))
        return std::nullopt;
    DesktopProgram program;
    program.id = id;
    // The id stands in when the entry has no Name.
    program.name = values.value(QStringLiteral("Name"), id);
    // The list usually ends in a semicolon; skipping empty parts makes "Graphics;Viewer;" two
    // categories, not three.
    program.categories = values.value(QStringLiteral("Categories")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    program.exec = *exec;
    return program;
}

} // namespace DesktopEntry
