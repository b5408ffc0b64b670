/*
 * Reads a semicolon-separated file and stores its units and residents in PostgreSQL. The text is
 * first split into numbered lines and the header checked; only then does a transaction open. Each
 * line upserts its unit, finds the unit's id and then upserts its resident, counting what was
 * added or changed. The counts decide whether an audit event is appended, and the commit comes
 * last, so every error returns before it.
 */
#include "units/UnitImport.h"

#include "audit/AuditAction.h"
#include "audit/AuditedTransaction.h"
#include "units/UnitName.h"
#include "units/UnitStore.h"

#include <QJsonObject>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace {

const QString title = QStringLiteral("Erro ao Importar");

// Inserted, or changed when the file says otherwise; a row as the file has it returns nothing.
const char *const upsertUnit =
    "INSERT INTO Unidades (bloco, numero, descricao) VALUES (:bloco, :numero, :descricao) "
    "ON CONFLICT (bloco, numero) DO UPDATE SET descricao = EXCLUDED.descricao, ativa = TRUE "
    "WHERE (Unidades.descricao, Unidades.ativa) IS DISTINCT FROM (EXCLUDED.descricao, TRUE) "
    "RETURNING id, xmax = 0";
// The upsert returns no row for a unit that is already as the file has it, yet its residents still
// need the id.
const char *const unitId = "SELECT id FROM Unidades WHERE bloco = :bloco AND numero = :numero";
// A resident is recognised by unit and name, so a name spelt differently is added as another
// resident. A match is made active again. In the returned column, xmax = 0 is true for a row just
// inserted and false for one updated.
const char *const upsertResident =
    "INSERT INTO Moradores (unidade, nome, telefone, email, autoriza) "
    "VALUES (:unidade, :nome, :telefone, :email, :autoriza) "
    "ON CONFLICT (unidade, nome) DO UPDATE SET telefone = EXCLUDED.telefone, "
    "email = EXCLUDED.email, autoriza = EXCLUDED.autoriza, ativo = TRUE "
    "WHERE (Moradores.telefone, Moradores.email, Moradores.autoriza, Moradores.ativo) "
    "IS DISTINCT FROM (EXCLUDED.telefone, EXCLUDED.email, EXCLUDED.autoriza, TRUE) "
    "RETURNING xmax = 0";

struct Line {
    int number = 0;
    QStringList fields;
};

// The lines of the file and their fields, quotes undone; false with the reason when a quote is
// left open.
bool splitLines(const QString &text, QList<Line> *lines, QString *problem)
{
    Line line{1, {}};
    QString field;
    bool quoted = false;
    int quoteLine = 0;
    // Tells a line with some content from a blank one. A line holding only "" has an empty field,
    // but still counts as a line.
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (quoted) {
            // A doubled quote stands for one quote and must be tested before the closing quote:
            // "a""b" gives a"b.
            if (ch == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (ch == u'"') {
                quoted = false;
            } else {
                // Line breaks inside quotes belong to the field, but are counted so that later
                // messages name the right line.
                if (ch == u'\n')
                    ++line.number;
                field += ch;
            }
            continue;
        }
        if (ch == u'"') {
            quoted = true;
            // Kept apart because line.number moves on inside the quotes, and the message must
            // point to where the open quote began.
            quoteLine = line.number;
            any = true;
        } else if (ch == u';') {
            line.fields << field;
            field.clear();
            any = true;
        } else if (ch == u'\n' || ch == u'\r') {
            // CR LF is one break; without this skip it would count as two lines and shift the
            // numbers in messages.
            if (ch == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            // Blank lines are dropped, though the number below still advances past them.
            if (any || !field.isEmpty()) {
                line.fields << field;
                lines->append(line);
            }
            line = Line{line.number + 1, {}};
            field.clear();
            any = false;
        } else {
            field += ch;
            any = true;
        }
    }
    if (quoted) {
        *problem = QStringLiteral("Linha %1: aspas sem fechar.").arg(quoteLine);
        return false;
    }
    // The last line may lack a line break. When the text ends with one, nothing is pending here
    // and no extra line is added.
    if (any || !field.isEmpty()) {
        line.fields << field;
        lines->append(line);
    }
    return true;
}

UnitImport::Outcome failed(const QString &message)
{
    // Starts from a fresh outcome, so counts gathered before the failure are not reported.
    UnitImport::Outcome outcome;
    outcome.title = title;
    outcome.message = message + QStringLiteral("\nNada foi gravado.");
    outcome.notice = Notice::Critical;
    return outcome;
}

} // namespace

namespace UnitImport {

Outcome importFile(const QByteArray &bytes, const QString &login)
{
    QString contents = QString::fromUtf8(bytes);
    // A byte order mark left in place would become part of "Bloco", and the header would not
    // match.
    if (contents.startsWith(QChar(0xfeff)))
        contents.remove(0, 1);
    QList<Line> lines;
    QString problem;
    if (!splitLines(contents, &lines, &problem))
        return failed(problem);
    // The names must match exactly, in the same order and with no spaces around them.
    if (lines.isEmpty() || lines.first().fields != header)
        return failed(QStringLiteral("Linha 1: o cabeçalho deve ser ") + header.join(u';') + u'.');

    AuditedTransaction tx;
    QSqlQuery unit(tx.database());
    QSqlQuery existing(tx.database());
    QSqlQuery resident(tx.database());
    // Prepared once here; the loop only binds new values for each line.
    if (!tx.prepare(unit, upsertUnit) || !tx.prepare(existing, unitId) ||
        !tx.prepare(resident, upsertResident))
        return failed(tx.errorText());
    Outcome outcome;
    for (qsizetype k = 1; k < lines.size(); ++k) {
        const Line &line = lines.at(k);
        const auto bad = [&line](const QString &what) {
            // The text goes in last, so a percent sign in it is not taken for a placeholder.
            return failed(QStringLiteral("Linha %1: %2").arg(line.number).arg(what));
        };
        // Checked before any field is read, since the code below indexes up to 6.
        if (line.fields.size() != header.size())
            return bad(QStringLiteral("%1 colunas, em vez de %2.")
                           .arg(line.fields.size())
                           .arg(header.size()));
        // Used only in the message: the unit as typed, without a leading space when the block is
        // empty.
        const QString written =
            (line.fields.at(0).trimmed() + u' ' + line.fields.at(1).trimmed()).trimmed();
        const std::optional<UnitName> name =
            UnitName::fromParts(line.fields.at(0), line.fields.at(1));
        // Tested before the name, so that a missing number gets its own message.
        if (line.fields.at(1).trimmed().isEmpty())
            return bad(QStringLiteral("falta o número da unidade."));
        if (!name)
            return bad(QStringLiteral("\"%1\" não é uma unidade.").arg(written));
        const QString allows = line.fields.at(6).trimmed().toLower();
        // Runs of spaces become one, so extra spacing does not make a second resident. "Autoriza"
        // is checked only when there is a name, which lets a line for a unit alone leave it empty.
        const QString residentName = line.fields.at(3).simplified();
        if (!residentName.isEmpty() && allows != QLatin1String("sim") &&
            allows != QStringLiteral("não") && allows != QLatin1String("nao"))
            return bad(QStringLiteral("\"Autoriza\" deve ser Sim ou Não."));

        unit.bindValue(QStringLiteral(":bloco"), UnitStore::storedText(name->block));
        unit.bindValue(QStringLiteral(":numero"), name->number);
        unit.bindValue(QStringLiteral(":descricao"),
                       UnitStore::storedText(line.fields.at(2).simplified()));
        // A unit with several residents comes through here once per line. With the same
        // description on each, the first line adds or changes it at most once and the others
        // return no row.
        if (!tx.run(unit))
            return bad(tx.errorText());
        int id = 0;
        if (unit.next()) {
            id = unit.value(0).toInt();
            unit.value(1).toBool() ? ++outcome.unitsAdded : ++outcome.unitsChanged;
        } else {
            // The same block and number as in the upsert, so this finds the very row that was left
            // alone.
            existing.bindValue(QStringLiteral(":bloco"), UnitStore::storedText(name->block));
            existing.bindValue(QStringLiteral(":numero"), name->number);
            if (!tx.run(existing) || !existing.next())
                return bad(tx.errorText());
            id = existing.value(0).toInt();
        }
        // A line for a unit alone ends here, with its unit already handled.
        if (residentName.isEmpty())
            continue;
        resident.bindValue(QStringLiteral(":unidade"), id);
        resident.bindValue(QStringLiteral(":nome"), residentName);
        resident.bindValue(QStringLiteral(":telefone"),
                           UnitStore::storedText(line.fields.at(4).simplified()));
        resident.bindValue(QStringLiteral(":email"),
                           UnitStore::storedText(line.fields.at(5).trimmed()));
        // Other answers were refused above, so anything but "sim" here means no.
        resident.bindValue(QStringLiteral(":autoriza"), allows == QLatin1String("sim"));
        if (!tx.run(resident))
            return bad(tx.errorText());
        // No row means the resident was already as the file has it, and it is not counted.
        if (resident.next())
            resident.value(0).toBool() ? ++outcome.residentsAdded : ++outcome.residentsChanged;
    }
    // Zero when every upsert found its row unchanged. Otherwise the event carrying these counts is
    // appended before the commit, in the same transaction as the rows.
    const int changes = outcome.unitsAdded + outcome.unitsChanged + outcome.residentsAdded +
                        outcome.residentsChanged;
    // Nothing new: no event, and the transaction ends as it began.
    if (changes > 0 &&
        !tx.append({login,
                    AuditAction::unitsImported,
                    {},
                    {},
                    {{QStringLiteral("unidades_incluidas"), outcome.unitsAdded},
                     {QStringLiteral("unidades_alteradas"), outcome.unitsChanged},
                     {QStringLiteral("moradores_incluidos"), outcome.residentsAdded},
                     {QStringLiteral("moradores_alterados"), outcome.residentsChanged}}}))
        return failed(tx.errorText());
    if (!tx.commit())
        return failed(tx.errorText());
    // Set only once the commit has succeeded.
    outcome.ok = true;
    outcome.title = QStringLiteral("Importação Concluída");
    outcome.message = QStringLiteral("Unidades: %1 incluídas, %2 alteradas. Moradores: %3 "
                                     "incluídos, %4 alterados.")
                          .arg(outcome.unitsAdded)
                          .arg(outcome.unitsChanged)
                          .arg(outcome.residentsAdded)
                          .arg(outcome.residentsChanged);
    outcome.notice = Notice::Information;
    return outcome;
}

} // namespace UnitImport
