/*
 * Shows the window where an administrator searches for a person by phone, e-mail or whole name and
 * then exports or anonymises what was found. search() checks the typed key, and list() reads the
 * visits and the other places the person appears in, then stores the rows, the named
 * authorisations and parcels, and the key they were found by. exportFound() and anonymiseFound()
 * work on that stored result, not on what the search fields hold by then. After an anonymisation
 * the same search runs again, so the table shows what is left.
 */
#include "privacy/ui/DataSubjectDialog.h"

#include "storage/VisitStatus.h"

#include "app/DialogStyle.h"
#include "app/MessageBox.h"
#include "privacy/SubjectElsewhere.h"
#include "privacy/SubjectRequest.h"
#include "privacy/ui/SubjectRecordModel.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
namespace {

using Key = DataSubjectSearch::Key;

// The texts are plain UTF-8 literals with accented letters, so they must be turned into a QString
// with fromUtf8 before they are shown.
struct KeyTexts {
    Key key;
    const char *caption;
    const char *placeholder;
    const char *unusable;
};

// The order here is the order in the key box. The first entry is also the one selected at the
// start and the one textsOf() falls back on, so the table must not become empty.
const KeyTexts keyTexts[] = {
    {Key::Phone, "Telefone", "Telefone com DDD, como foi cadastrado",
     "Digite o telefone com DDD, como foi cadastrado: pelo menos 8 dígitos."},
    {Key::Email, "E-mail", "E-mail do titular", "Digite o e-mail completo, com @."},
    {Key::Name, "Nome completo", "Nome completo, como foi cadastrado",
     "Digite o nome completo do titular, como foi cadastrado."},
};

const KeyTexts &textsOf(Key key)
{
    for (const KeyTexts &texts : keyTexts) {
        if (texts.key == key)
            return texts;
    }
    // A key without an entry gets the first one's texts, so that the reference returned is valid
    // for any value.
    return keyTexts[0];
}

QString foundText(int count)
{
    if (count == 0)
        return QStringLiteral("Nenhum registro encontrado.");
    if (count == 1)
        return QStringLiteral("1 registro encontrado.");
    return QStringLiteral("%1 registros encontrados.").arg(count);
}

// Where else the person is: a resident, whose data "🏢 Unidades" keeps, and the authorisations
// naming them, anonymised with the visits.
QString elsewhereText(const SubjectElsewhere::Found &others)
{
    // Each part begins with its own line break, so the caller can append the result straight to
    // the count of visits; when the person is nowhere else the text is empty and adds no blank
    // line.
    QString text;
    if (!others.residents.isEmpty())
        text += QStringLiteral("\nTambém cadastrado como morador: ") +
                others.residents.join(QStringLiteral(", ")) +
                QStringLiteral(". Os dados de morador são alterados em \"🏢 Unidades\".");
    if (!others.named.authorisations.isEmpty())
        text += QStringLiteral("\nAutorizações de entrada com este nome: %1; são anonimizadas "
                               "com as visitas.")
                    .arg(others.named.authorisations.size());
    if (!others.named.parcels.isEmpty())
        text += QStringLiteral("\nEncomendas retiradas por este nome: %1; quem retirou é "
                               "anonimizado com as visitas.")
                    .arg(others.named.parcels.size());
    if (others.restrictions > 0)
        text += QStringLiteral("\nRestrições de entrada em vigor com este nome: %1; são mantidas "
                               "enquanto vigorarem, em \"⛔ Restrições\".")
                    .arg(others.restrictions);
    return text;
}

// Builds the question from the parts that apply. With no visits, 1 authorisation and 3 parcels it
// has the singular sentence for the authorisation, the plural one with 3 for the parcels, and then
// the warning, each on its own line.
QString anonymiseQuestion(int count, const SubjectElsewhere::Named &named)
{
    const auto authorisations = named.authorisations.size();
    const auto parcels = named.parcels.size();
    QString what;
    if (count > 0)
        what = (count == 1
                    ? QStringLiteral("O registro encontrado será anonimizado")
                    : QStringLiteral("Os %1 registros encontrados serão anonimizados").arg(count)) +
               QStringLiteral(": nome, documento, telefone, e-mail, placa, modelo, quem "
                              "autorizou e foto são apagados; ficam o código, as datas, o "
                              "destino e o status.\n");
    if (authorisations > 0)
        what += (authorisations == 1
                     ? QStringLiteral("A autorização de entrada com este nome será anonimizada.")
                     : QStringLiteral("As %1 autorizações de entrada com este nome serão "
                                      "anonimizadas.")
                           .arg(authorisations)) +
                u'\n';
    if (parcels > 0)
        what +=
            (parcels == 1 ? QStringLiteral("A encomenda retirada por este nome será anonimizada.")
                          : QStringLiteral("As %1 encomendas retiradas por este nome serão "
                                           "anonimizadas.")
                                .arg(parcels)) +
            u'\n';
    // The line breaks that end the parts above set this warning on a line of its own; it is there
    // whatever was found.
    return what + QStringLiteral("Essa ação não pode ser desfeita.");
}

QString anonymisedText(qsizetype count)
{
    return count == 1 ? QStringLiteral("1 registro foi anonimizado.")
                      : QStringLiteral("%1 registros foram anonimizados.").arg(count);
}

} // namespace

DataSubjectDialog::DataSubjectDialog(const UserInfo &user, QWidget *parent,
                                     CsvExport::PathChooser choosePath)
    : QDialog(parent)
    , user(user)
    , choosePath(std::move(choosePath))
{
    setWindowTitle(QStringLiteral("Titular de Dados"));
    setStyleSheet(dialogStyleSheet());
    resize(980, 620);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 25, 30, 25);
    layout->setSpacing(12);
    layout->addWidget(createHeader());
    layout->addWidget(createSearch());
    // The stretch of 1 gives the table the height left over when the window grows; the other rows
    // have none.
    layout->addWidget(createTable(), 1);
    resultLabel = new QLabel(
        QStringLiteral("Busque pelo telefone, pelo e-mail ou pelo nome completo do titular."));
    resultLabel->setObjectName(QStringLiteral("DialogHint"));
    layout->addWidget(resultLabel);
    layout->addWidget(createReason());
    layout->addWidget(createButtons());
    // The connections and the two updates below use the boxes, the buttons and the model, so they
    // must come after all the create calls above.
    createConnections();
    // The key box chose its first item while it was being filled, before its signal was connected,
    // so the first placeholder has to be set by hand.
    updatePlaceholder();
    // Nothing has been searched yet, so this starts the window with both actions disabled.
    updateButtons();
}

DataSubjectDialog::~DataSubjectDialog() = default;

QWidget *DataSubjectDialog::createHeader()
{
    return dialogHeader(
        QStringLiteral("🔎 Titular de Dados"),
        QStringLiteral("Atenda ao pedido de um visitante sobre os seus dados: encontre todas as "
                       "visitas dele e exporte-as para entregar a ele, ou anonimize-as. O nome só "
                       "encontra o nome completo, para que ninguém de mesmo primeiro nome "
                       "apareça."));
}

QWidget *DataSubjectDialog::createSearch()
{
    auto *row = new QWidget;
    auto *grid = new QGridLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    keyBox = new QComboBox;
    // Each item carries its key as an int, which chosenKey() turns back into the enum; the
    // position in the box is not relied on.
    for (const KeyTexts &texts : keyTexts)
        keyBox->addItem(QString::fromUtf8(texts.caption), int(texts.key));
    keyEdit = new QLineEdit;
    keyEdit->setMaxLength(100);
    keyEdit->setClearButtonEnabled(true);
    searchButton = new QPushButton(QStringLiteral("🔍 Buscar"));
    searchButton->setCursor(Qt::PointingHandCursor);
    // In a dialog a push button is an auto-default one unless told otherwise, and Enter in the
    // field would then press a button besides starting the search through returnPressed.
    searchButton->setAutoDefault(false);
    grid->addWidget(new QLabel(QStringLiteral("Buscar por:")), 0, 0);
    grid->addWidget(keyBox, 0, 1);
    grid->addWidget(keyEdit, 0, 2);
    grid->addWidget(searchButton, 0, 3);
    grid->setColumnStretch(2, 1);
    return row;
}

QTableView *DataSubjectDialog::createTable()
{
    model = new SubjectRecordModel(this);
    table = dialogTable(model);
    // The rows have a fixed height of 32 pixels, so a wrapped second line would be cut off.
    table->setWordWrap(false);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(32);
    // Codes, phones, plates and date-times keep their whole width; names and e-mails share the
    // rest.
    QHeaderView *header = table->horizontalHeader();
    // This call sets the mode of every column, so it must come before the two exceptions below or
    // it would undo them.
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(SubjectRecordModel::NameColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(SubjectRecordModel::EmailColumn, QHeaderView::Stretch);
    return table;
}

QWidget *DataSubjectDialog::createReason()
{
    auto *row = new QWidget;
    auto *grid = new QGridLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    reasonEdit = new QLineEdit;
    // Longer text, pasted text included, is cut at 300 characters by the field itself.
    reasonEdit->setMaxLength(300);
    reasonEdit->setPlaceholderText(
        QStringLiteral("Por que anonimizar, por exemplo: pedido do titular em 04/05/2026"));
    grid->addWidget(new QLabel(QStringLiteral("Motivo:")), 0, 0);
    grid->addWidget(reasonEdit, 0, 1);
    return row;
}

QWidget *DataSubjectDialog::createButtons()
{
    auto *buttons = new QWidget;
    auto *layout = new QHBoxLayout(buttons);
    layout->setContentsMargins(0, 0, 0, 0);
    exportButton = new QPushButton(QStringLiteral("Exportar"));
    anonymiseButton = new QPushButton(QStringLiteral("Anonimizar"));
    anonymiseButton->setObjectName(QStringLiteral("BtnDanger"));
    closeButton = new QPushButton(QStringLiteral("Fechar"));
    closeButton->setObjectName(QStringLiteral("BtnCancel"));
    // With auto-default off, Enter in the reason field cannot press one of these, above all the
    // one that anonymises.
    for (QPushButton *button : {exportButton, anonymiseButton, closeButton}) {
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoDefault(false);
    }
    layout->addWidget(exportButton);
    layout->addWidget(anonymiseButton);
    layout->addStretch(1);
    layout->addWidget(closeButton);
    return buttons;
}

void DataSubjectDialog::createConnections()
{
    connect(keyBox, &QComboBox::currentIndexChanged, this, &DataSubjectDialog::updatePlaceholder);
    // Enter in the key field and the search button lead to the same slot, so both pass the same
    // check of the key.
    connect(keyEdit, &QLineEdit::returnPressed, this, &DataSubjectDialog::search);
    connect(searchButton, &QPushButton::clicked, this, &DataSubjectDialog::search);
    connect(exportButton, &QPushButton::clicked, this, &DataSubjectDialog::exportFound);
    connect(anonymiseButton, &QPushButton::clicked, this, &DataSubjectDialog::anonymiseFound);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
}

DataSubjectSearch::Key DataSubjectDialog::chosenKey() const
{
    return Key(keyBox->currentData().toInt());
}

void DataSubjectDialog::updatePlaceholder()
{
    keyEdit->setPlaceholderText(QString::fromUtf8(textsOf(chosenKey()).placeholder));
}

// Must be called after each change of the model or of named, since neither updates the buttons by
// itself.
void DataSubjectDialog::updateButtons()
{
    const bool found = model->rowCount() > 0;
    exportButton->setEnabled(found);
    // An export writes visits only, but an anonymisation also covers authorisations and parcels.
    // With no visits and one authorisation found, only this button is enabled.
    anonymiseButton->setEnabled(found || !named.isEmpty());
}

void DataSubjectDialog::search()
{
    const Key key = chosenKey();
    const QString typed = keyEdit->text();
    // A key that cannot be used is refused before the server is asked, with the text for its kind.
    // The result of the search before stays in the table.
    if (!DataSubjectSearch::isUsable(key, typed)) {
        showMessage(this, QStringLiteral("Busca Inválida"),
                    QString::fromUtf8(textsOf(key).unusable), QMessageBox::Warning);
        keyEdit->setFocus();
        return;
    }
    list(key, typed);
}

// Reads everything first and changes the window only when both reads succeeded. After a failure
// the old rows, the old named and the old key therefore still belong together; false tells the
// caller that nothing was refreshed.
bool DataSubjectDialog::list(DataSubjectSearch::Key key, const QString &typed)
{
    bool ok = false;
    QString error;
    const QList<AccessRecord> found = DataSubjectSearch::find(key, typed, &ok, &error);
    if (!ok) {
        showMessage(this, QStringLiteral("Erro ao Buscar"),
                    QStringLiteral("Falha ao buscar os registros no PostgreSQL:\n") + error,
                    QMessageBox::Critical);
        return false;
    }
    const SubjectElsewhere::Found others = SubjectElsewhere::find(key, typed);
    if (!others.ok) {
        showMessage(this, QStringLiteral("Erro ao Buscar"),
                    QStringLiteral("Falha ao buscar os moradores e as autorizações no "
                                   "PostgreSQL:\n") +
                        others.error,
                    QMessageBox::Critical);
        return false;
    }
    // Kept because the operator may change the key box or the text after the search. The audit
    // event must name the kind of key that found these rows, and the repeated search needs the
    // same text.
    listedKey = key;
    listedText = typed;
    model->setRecords(found);
    // These are the ids that the question counts and the anonymisation sends, so they have to be
    // replaced together with the rows.
    named = others.named;
    resultLabel->setText(foundText(int(found.size())) + elsewhereText(others));
    updateButtons();
    return true;
}

void DataSubjectDialog::exportFound()
{
    // A copy of the list, so that the rows written, the ids in the audit event and the count in
    // the message are the same.
    const QList<AccessRecord> records = model->records();
    if (records.isEmpty())
        return;
    const QString path = choosePath(this, SubjectRequest::proposedPath());
    // An empty path means that no file was chosen, and the export ends before anything is written
    // or recorded.
    if (path.isEmpty())
        return;
    const QString shownPath = QDir::toNativeSeparators(path);
    QString error;
    // Adapts the background writer to SubjectRequest::FileWriter by adding this window as its
    // first argument. beforeCommit is passed on unchanged, as it is what commits the audit event.
    const auto writeApart = [this](const QList<AccessRecord> &rows, const QString &to,
                                   const CsvExport::BeforeCommit &beforeCommit, bool *stopped,
                                   QString *why) {
        return CsvExport::writeInBackground(this, rows, to, beforeCommit, stopped, why);
    };
    switch (SubjectRequest::exportTo(path, user.login, listedKey, records, &error, writeApart)) {
    case SubjectRequest::ExportResult::Exported:
        showMessage(this, QStringLiteral("Exportação Concluída"),
                    QString::number(records.size()) +
                        QStringLiteral(" registros exportados para ") + shownPath +
                        QStringLiteral("."),
                    QMessageBox::Information);
        return;
    case SubjectRequest::ExportResult::FileFailed:
        showMessage(this, QStringLiteral("Erro ao Exportar"),
                    QStringLiteral("Falha ao gravar o arquivo ") + shownPath +
                        QStringLiteral(":\n") + error,
                    QMessageBox::Critical);
        return;
    case SubjectRequest::ExportResult::Stopped:
        // Stopped by the operator: nothing was written, nothing to tell.
        return;
    // The one result that leaves the switch; its message follows below, and the other three have
    // returned by then.
    case SubjectRequest::ExportResult::AuditFailed:
        break;
    }
    showMessage(this, QStringLiteral("Erro ao Exportar"),
                QStringLiteral("Falha ao registrar a exportação no PostgreSQL; nenhum arquivo foi "
                               "gravado:\n") +
                    error,
                QMessageBox::Critical);
}

void DataSubjectDialog::anonymiseFound()
{
    // The button is also enabled for authorisations or parcels alone, so an empty list of ids ends
    // here only when named is empty too.
    const QStringList ids = model->ids();
    if (ids.isEmpty() && named.isEmpty())
        return;
    // Spaces at the ends go and runs of them become one: "  pedido   do titular " is stored as
    // "pedido do titular", and a reason of spaces alone counts as missing.
    const QString reason = reasonEdit->text().simplified();
    if (reason.isEmpty()) {
        showMessage(this, QStringLiteral("Motivo Obrigatório"),
                    QStringLiteral("Escreva o motivo da anonimização, por exemplo o pedido do "
                                   "titular e a data. Não escreva dados pessoais: o motivo fica "
                                   "na auditoria para sempre."),
                    QMessageBox::Warning);
        reasonEdit->setFocus();
        return;
    }
    // A visitor still inside is asked about first: the desk would lose who is in the building.
    const auto inside = std::count_if(
        model->records().cbegin(), model->records().cend(), [](const AccessRecord &record) {
            // Both must hold: the status says inside and no exit time is stored. A visit with an
            // exit time is not counted, whatever its status.
            return record.status == VisitStatus::inside && record.data_saida.isEmpty();
        });
    // Asked only when somebody is inside, and in addition to the question below: going on here
    // does not yet confirm the anonymisation.
    if (inside > 0 &&
        !askQuestion(this, QStringLiteral("Visitante no Local"),
                     QStringLiteral("%1 das visitas ainda estão no local. Anonimizar assim mesmo?")
                         .arg(inside),
                     {QStringLiteral("Anonimizar Mesmo Assim"), ButtonColour::Red},
                     {QStringLiteral("Cancelar"), ButtonColour::Neutral}))
        return;
    // The last point at which the operator can turn back; the call after it commits the change.
    if (!askQuestion(this, QStringLiteral("Anonimizar Registros"),
                     anonymiseQuestion(int(ids.size()), named),
                     {QStringLiteral("Anonimizar"), ButtonColour::Red},
                     {QStringLiteral("Cancelar"), ButtonColour::Neutral}))
        return;
    QStringList anonymised;
    QString error;
    // Uses listedKey and named as the last successful search left them, so what is changed is what
    // the question described.
    if (!SubjectRequest::anonymise(user.login, listedKey, ids, reason, &anonymised, &error,
                                   named)) {
        showMessage(this, QStringLiteral("Erro ao Anonimizar"),
                    QStringLiteral("Falha ao anonimizar no PostgreSQL:\n") + error,
                    QMessageBox::Critical);
        return;
    }
    // Once true it stays true, so a later run that finds no visits does not hide an earlier
    // change.
    recordsChanged = recordsChanged || !anonymised.isEmpty();
    // Emptied so that the next anonymisation needs a reason of its own.
    reasonEdit->clear();
    showMessage(this, QStringLiteral("Sucesso"), anonymisedText(anonymised.size()),
                QMessageBox::Information);
    // The same search again: what is left of the person, normally nothing.
    if (!list(listedKey, listedText)) {
        // list() keeps the old rows when a read fails, and those still show the data just
        // anonymised. They are removed here, and the buttons are updated because list() returned
        // before doing so.
        model->setRecords({});
        updateButtons();
    }
}
