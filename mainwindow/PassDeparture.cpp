/*
 * Takes the text of a pass through a chain of checks, from its signature to the visit's state on
 * the server and its row in the list, and then asks whether to register the departure. Each early
 * return gives the operator a line and leaves the visit unchanged; a secret that cannot be loaded
 * and a failed read also open a message box. The departure itself is left to the panel, which
 * works on the record it shows, so the row must be selected first.
 */
#include "mainwindow/PassDeparture.h"

#include "app/MessageBox.h"
#include "mainwindow/DeparturePanel.h"
#include "mainwindow/RecordListEditor.h"
#include "mainwindow/RecordsFilterModel.h"
#include "mainwindow/SearchBar.h"
#include "mainwindow/Zandrel.h"
#include "pass/PassCode.h"
#include "storage/RecordPhoto.h"
#include "storage/VisitStatus.h"
#include "sync/RecordChanges.h"

#include <QHash>
#include <QTableView>

PassDeparture::PassDeparture(Zandrel *window, RecordListEditor *records, RecordsFilterModel *filter,
                             SearchBar *searchBar, QTableView *table, DeparturePanel *panel)
    : QObject(window)
    , window(window)
    , records(records)
    , filter(filter)
    , searchBar(searchBar)
    , table(table)
    , panel(panel)
{
}

bool PassDeparture::looksLikePass(const QString &text)
{
    // Only the prefix is looked at, after leading blanks; the signature is checked in handle.
    return text.trimmed().startsWith(QStringLiteral("ZANDREL1;"));
}

QString PassDeparture::handle(const QString &content, const Shown &shown)
{
    QByteArray secret;
    QString error;
    if (!PassCode::loadSecret(&secret, &error)) {
        showMessage(window, QStringLiteral("Erro ao Ler Crachá"),
                    QStringLiteral("Não foi possível conferir o crachá:\n") + error,
                    QMessageBox::Critical);
        return QStringLiteral("Crachá não conferido.");
    }
    const std::optional<QString> id = PassCode::verify(content, secret);
    // Nothing is read from the server for a pass that does not verify.
    if (!id)
        return QStringLiteral("Crachá inválido");
    // The visit as the server holds it now: another desk may have let it out meanwhile. Its
    // entry time finds it in the sorted list without a walk.
    QHash<QString, AccessRecord> stored;
    if (!RecordChanges::read({*id}, &stored)) {
        showMessage(window, QStringLiteral("Erro ao Ler Crachá"),
                    QStringLiteral("Não foi possível consultar a visita %1.").arg(*id),
                    QMessageBox::Critical);
        return QStringLiteral("Crachá não conferido.");
    }
    // The read worked but brought no such record, which is a different answer from the failed read
    // above.
    if (!stored.contains(*id))
        return QStringLiteral("A visita %1 não existe mais.").arg(*id);
    const AccessRecord visit = stored.value(*id);
    if (visit.status != VisitStatus::inside)
        return visit.status == VisitStatus::departed
                   ? QStringLiteral("%1 já saiu (%2).").arg(visit.nome, visit.data_saida)
                   : QStringLiteral("A visita de %1 não está aberta.").arg(visit.nome);
    // The server can know a visit that this desk's list does not hold, and then there is no row to
    // select.
    const int row = records->rowOf(visit.id, visit.data_entrada);
    if (row < 0)
        return QStringLiteral("A visita %1 não está na lista.").arg(*id);
    // The visit on view and selected, as the panel lets out the visitor it shows.
    searchBar->showEverything();
    // Mapped only after the search bar was told to show everything, since a change of the filter
    // changes which table row the list's row has.
    const int shownRow = filter->mapFromSource(filter->sourceModel()->index(row, 0)).row();
    table->selectRow(shownRow);
    // Called before the question, which holds this method until it is answered, so the operator
    // can compare the photo with the person first.
    if (shown)
        shown(visit.nome, loadRecordPhoto(visit.id, QSize(320, 240)));
    if (!askQuestionYesDefault(window, QStringLiteral("Registrar Saída"),
                               QStringLiteral("Registrar a saída de %1?").arg(visit.nome),
                               {QStringLiteral("Registrar Saída"), ButtonColour::Green},
                               {QStringLiteral("Cancelar"), ButtonColour::Neutral}))
        return QStringLiteral("Saída de %1 não registrada.").arg(visit.nome);
    panel->registerNow();
    return QStringLiteral("Saída registrada: %1.").arg(visit.nome);
}
