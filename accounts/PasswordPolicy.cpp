#include "accounts/PasswordPolicy.h"

#include <QFile>
#include <QSet>

namespace {

const QString listResource = QStringLiteral(":/accounts/common-passwords.txt");
const QByteArray commentTag = QByteArrayLiteral("#!comment");

QString folded(const QString &text)
{
    return text.toCaseFolded();
}

const QSet<QString> &commonPasswords()
{
    static const QSet<QString> list = [] {
        QSet<QString> entries;
        QFile file(listResource);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("the compiled-in list of common passwords is missing");
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QByteArray entry = line.endsWith('\r') ? line.chopped(1) : line;
            if (!entry.isEmpty() && !entry.startsWith(commentTag))
                entries.insert(folded(QString::fromUtf8(entry)));
        }
        return entries;
    }();
    return list;
}

} // namespace

namespace PasswordPolicy {

bool isCommon(const QString &password)
{
    return commonPasswords().contains(folded(password));
}

int commonCount()
{
    return int(commonPasswords().size());
}

QString problem(const QString &login, const QString &current, const QString &candidate)
{
    if (candidate.toUcs4().size() < minimumLength)
        return QStringLiteral("A nova senha deve ter pelo menos %1 caracteres.").arg(minimumLength);
    if (folded(candidate) == folded(login))
        return QStringLiteral("A nova senha não pode ser igual ao login.");
    if (!current.isEmpty() && folded(candidate) == folded(current))
        return QStringLiteral("A nova senha deve ser diferente da senha atual.");
    if (isCommon(candidate))
        return QStringLiteral(
            "Essa senha está entre as mais usadas e é fácil de adivinhar. Escolha outra.");
    return {};
}

} // namespace PasswordPolicy
