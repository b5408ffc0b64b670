// The search bar of the main window, through its real widgets over the test server: what the
// search and the on-site choice let through, their counts, the selection, the row buttons of a
// narrowed table and the export of the rows shown.
#include "AuditRows.h"
#include "DialogFields.h"
#include "ModalAnswerer.h"
#include "RegistrationForm.h"
#include "TestDatabase.h"
#include "TestImages.h"
#include "TestRecords.h"
#include "TestVideo.h"
#include "WindowFixture.h"
#include "audit/AuditAction.h"
#include "mainwindow/RecordsFilterModel.h"
#include "mainwindow/SearchBar.h"

#include <QBoxLayout>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString okButton = QStringLiteral("Entendi");
const QString placeholder = QStringLiteral("🔍 Buscar por nome, placa, telefone, e-mail ou código");
const QString onSiteStatus = QStringLiteral("AUTHORIZED");

// Three visitors on site and two who are not, newest first: the load's order is this order.
void storeVisits()
{
    AccessRecord jose = RecordBuilder(1, QStringLiteral("2026-05-04 15:00:00"))
                            .name(QStringLiteral("José da Conceição Teste"));
    jose.telefone = QStringLiteral("(11) 98765-4321");
    jose.email = QStringLiteral("Jose.Teste@Exemplo.com.br");
    jose.placa = QStringLiteral("ABC-1D23");
    jose.modelo = QStringLiteral("Citroën C3");
    // Every e-mail apart, so that a name searched for is not found in another's address.
    TestDatabase::insertRow(jose, jpegBytes({64, 48}, Qt::red));

    AccessRecord visitor = RecordBuilder(2, QStringLiteral("2026-05-04 14:00:00"))
                               .name(QStringLiteral("Visitante Teste"))
                               .status(QStringLiteral("FINALIZADO"));
    visitor.telefone = QStringLiteral("(21) 91234-5678");
    visitor.placa = QStringLiteral("XYZ9K87");
    visitor.modelo = QStringLiteral("Sedan Prata");
    visitor.email = QStringLiteral("visita@exemplo.com");
    TestDatabase::insertRow(visitor, jpegBytes({64, 48}, Qt::green));

    AccessRecord technician = RecordBuilder(3, QStringLiteral("2026-05-04 13:00:00"))
                                  .name(QStringLiteral("Técnico Teste"));
    technician.placa = QStringLiteral("JKL 4M56");
    technician.modelo = QStringLiteral("Furgão Branco");
    technician.email = QStringLiteral("manutencao@exemplo.com");
    TestDatabase::insertRow(technician, jpegBytes({64, 48}, Qt::blue));

    AccessRecord courier = RecordBuilder(4, QStringLiteral("2026-05-04 12:00:00"))
                               .name(QStringLiteral("Entregador Teste"))
                               .status(QString());
    courier.modelo = QStringLiteral("Moto");
    courier.email = QStringLiteral("entregas@exemplo.com");
    TestDatabase::insertRow(courier);

    AccessRecord provider = RecordBuilder(5, QStringLiteral("2026-05-04 11:00:00"))
                                .name(QStringLiteral("Prestador de Serviço"));
    provider.email = QStringLiteral("servicos@exemplo.com");
    TestDatabase::insertRow(provider, jpegBytes({64, 48}, Qt::yellow));
}

const QStringList allNames = {"José da Conceição Teste", "Visitante Teste", "Técnico Teste",
                              "Entregador Teste", "Prestador de Serviço"};

// The search bar's widgets, found as the operator sees them.
struct Bar {
    explicit Bar(QWidget *window)
    {
        bar = window->findChild<SearchBar *>();
        if (auto *table = window->findChild<QTableView *>())
            filter = qobject_cast<RecordsFilterModel *>(table->model());
        field = window->findChild<QLineEdit *>(QStringLiteral("SearchField"));
        for (QPushButton *button : window->findChildren<QPushButton *>()) {
            if (button->text().startsWith(QStringLiteral("Todos (")))
                all = button;
            else if (button->text().startsWith(QStringLiteral("No local agora (")))
                onSite = button;
            else if (button->text() == QStringLiteral("📄 Exportar CSV"))
                exportButton = button;
        }
    }

    bool complete() const { return bar && filter && field && all && onSite; }

    // Types the text into the emptied field, key by key; the search runs after its pause.
    void type(const QString &text) const
    {
        field->clear();
        typeText(field, text);
    }
    // Whether the table is filtered by this text, i.e. the pause after typing it is over.
    bool searched(const QString &text) const { return filter->searchText() == text; }

    SearchBar *bar = nullptr;
    RecordsFilterModel *filter = nullptr;
    QLineEdit *field = nullptr;
    QPushButton *all = nullptr;
    QPushButton *onSite = nullptr;
    QPushButton *exportButton = nullptr;
};

// The names in the table's rows, top to bottom.
QStringList shownNames(const WindowFixture &f)
{
    QStringList names;
    for (int row = 0; row < f.rowCount(); ++row)
        names << f.cell(row, 0);
    return names;
}

QStringList expectedNames(const QString &text, bool onSiteOnly)
{
    return textsOf(recordsLetThrough(text, onSiteOnly), &AccessRecord::nome);
}

int onSiteInList()
{
    return int(std::count_if(accessRecords.cbegin(), accessRecords.cend(),
                             [](const AccessRecord &r) { return r.status == onSiteStatus; }));
}

QString selectedName(const WindowFixture &f)
{
    const int row = f.selectedRow();
    return row < 0 ? QString() : f.cell(row, 0);
}

// The colour of a button's face beside its text.
QColor faceOf(QPushButton *button)
{
    const QImage image = button->grab().toImage();
    return image.pixelColor(6, image.height() / 2);
}

// A file read back by the test's own reader: fields between ";", rows ended by CRLF, a field
// in quotes may hold ";", CR, LF and doubled quotes.
struct Csv {
    bool byteOrderMark = false;
    QList<QStringList> rows;
    bool wellFormed = true;
};

Csv readCsv(const QString &path)
{
    Csv csv;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        csv.wellFormed = false;
        return csv;
    }
    QByteArray bytes = file.readAll();
    csv.byteOrderMark = bytes.startsWith("\xEF\xBB\xBF");
    if (csv.byteOrderMark)
        bytes.remove(0, 3);
    const QString text = QString::fromUtf8(bytes);
    QStringList row;
    QString field;
    bool quoted = false;
    bool wasQuoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"' && text.mid(i + 1, 1) == QLatin1String("\"")) {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"' && field.isEmpty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (c == u';') {
            row << field;
            field.clear();
            wasQuoted = false;
        } else if (c == u'\r' && text.mid(i + 1, 1) == QLatin1String("\n")) {
            row << field;
            csv.rows << row;
            row.clear();
            field.clear();
            wasQuoted = false;
            ++i;
        } else if (c == u'"' || c == u'\n' || c == u'\r' || wasQuoted) {
            csv.wellFormed = false;
            field += c;
        } else {
            field += c;
        }
    }
    if (quoted || !row.isEmpty() || !field.isEmpty())
        csv.wellFormed = false;
    return csv;
}

} // namespace

class TestSearch : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestDatabase::useOwnDatabase(QStringLiteral("zt_search"));
        QVERIFY(TestDatabase::connect());
        TestVideo::useNoCamera();
    }

    void init() { TestDatabase::reset(); }
    void cleanupTestCase() { TestVideo::useRealCamera(); }

    void barStandsBetweenSubtitleAndTable_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<bool>("exports");
        QTest::newRow("admin") << "admin" << true;
        QTest::newRow("comum") << "comum" << false;
        QTest::newRow("Admin") << "Admin" << false;
        QTest::newRow("empty") << "" << false;
    }

    void barStandsBetweenSubtitleAndTable()
    {
        QFETCH(QString, profile);
        QFETCH(bool, exports);
        storeVisits();
        WindowFixture f(profile);
        const Bar bar(f.window.get());
        QVERIFY(bar.complete());
        QCOMPARE(bar.exportButton != nullptr, exports);

        // The content column: the title row, the subtitle, the bar, the table.
        auto *column = qobject_cast<QBoxLayout *>(f.table->parentWidget()->layout());
        QVERIFY(column);
        const int barAt = column->indexOf(bar.bar);
        QVERIFY(barAt > 0);
        auto *subtitle = qobject_cast<QLabel *>(column->itemAt(barAt - 1)->widget());
        QVERIFY(subtitle);
        QVERIFY(subtitle->text().startsWith(QStringLiteral("Gerencie os registros")));
        QCOMPARE(column->indexOf(f.table), barAt + 1);

        QCOMPARE(bar.field->placeholderText(), placeholder);
        QVERIFY(bar.field->text().isEmpty());
        QCOMPARE(bar.all->text(), QStringLiteral("Todos (5)"));
        QCOMPARE(bar.onSite->text(), QStringLiteral("No local agora (3)"));
        QVERIFY(bar.all->isCheckable() && bar.onSite->isCheckable());
        QVERIFY(bar.all->isChecked());
        QVERIFY(!bar.onSite->isChecked());
        QCOMPARE(bar.all->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(shownNames(f), allNames);

        // The chosen button wears the blue accent, the other the window's grey button.
        QVERIFY(f.show());
        QVERIFY2(nearColour(faceOf(bar.all), QColor(QStringLiteral("#1f6feb"))),
                 qPrintable(faceOf(bar.all).name()));
        QVERIFY2(nearColour(faceOf(bar.onSite), QColor(QStringLiteral("#30363d"))),
                 qPrintable(faceOf(bar.onSite).name()));
        // Clicked without the pointer, which would show the hover colours.
        bar.onSite->click();
        QVERIFY(nearColour(faceOf(bar.onSite), QColor(QStringLiteral("#1f6feb"))));
        QVERIFY(nearColour(faceOf(bar.all), QColor(QStringLiteral("#30363d"))));
    }

    void searchFinds_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("names");
        const QString jose = allNames.at(0);
        const QString visitor = allNames.at(1);
        const QString technician = allNames.at(2);
        QTest::newRow("name without accents") << "jose conceicao" << QStringList{jose};
        QTest::newRow("name in capitals with accents") << "JOSÉ" << QStringList{jose};
        QTest::newRow("accent typed, none stored") << "visitánte" << QStringList{visitor};
        QTest::newRow("model without its diaeresis") << "citroen" << QStringList{jose};
        QTest::newRow("model in capitals") << "FURGAO" << QStringList{technician};
        QTest::newRow("e-mail in capitals") << "JOSE.TESTE@EXEMPLO" << QStringList{jose};
        QTest::newRow("plate without its hyphen") << "abc1d23" << QStringList{jose};
        QTest::newRow("plate with a blank") << "abc 1d23" << QStringList{jose};
        QTest::newRow("plate with a hyphen, stored with a blank")
            << "JKL-4M56" << QStringList{technician};
        QTest::newRow("plate stored plain, typed with a hyphen")
            << "xyz-9k87" << QStringList{visitor};
        QTest::newRow("phone by its digits") << "11987654321" << QStringList{jose};
        QTest::newRow("phone as written") << "(21) 91234-5678" << QStringList{visitor};
        QTest::newRow("phone's last digits") << "5678" << QStringList{visitor};
        QTest::newRow("id as text") << "vis-3" << QStringList{technician};
        QTest::newRow("several words, all must match") << "teste sedan" << QStringList{visitor};
        QTest::newRow("several words in any order and field")
            << "prata xyz9 visitante" << QStringList{visitor};
        QTest::newRow("one word of two missing") << "jose sedan" << QStringList{};
        QTest::newRow("a word shared by many keeps the load's order")
            << "teste" << allNames.mid(0, 4);
        QTest::newRow("nothing") << "zebra" << QStringList{};
        QTest::newRow("blanks only") << "   " << allNames;
    }

    void searchFinds()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, names);
        storeVisits();
        WindowFixture f;
        const Bar bar(f.window.get());
        QVERIFY(bar.complete());
        bar.type(typed);
        QCOMPARE(bar.field->text(), typed);
        QTRY_VERIFY(bar.searched(typed));
        QCOMPARE(shownNames(f), names);
        QCOMPARE(names, expectedNames(typed, false));
        // The chosen filter tells how many of its records the search found; the other keeps the
        // whole list's count.
        QCOMPARE(bar.all->text(), typed.trimmed().isEmpty()
                                      ? QStringLiteral("Todos (5)")
                                      : QStringLiteral("Todos (%1 de 5)").arg(names.size()));
        QCOMPARE(bar.onSite->text(), QStringLiteral("No local agora (3)"));
        // A search that finds nothing says so over the table.
        auto *note = f.window->findChild<QLabel *>(QStringLiteral("EmptyTableNote"));
        QVERIFY(note);
        QCOMPARE(!note->isHidden(), names.isEmpty());
        if (names.isEmpty())
            QCOMPARE(note->text(),
                     QStringLiteral("Nenhum visitante encontrado para “%1”.").arg(typed.trimmed()));
    }

    void searchWaitsForAPauseInTheTyping()
    {
        storeVisits();
        WindowFixture f;
        const Bar bar(f.window.get());
        QVERIFY(bar.complete());

        typeText(bar.field, QStringLiteral("jo"));
        // Typed, not yet searched: the keystrokes alone change no row.
        QCOMPARE(shownNames(f), allNames);
        QTest::qWait(SearchBar::searchPauseMs / 2);
        QCOMPARE(shownNames(f), allNames);
        // A keystroke within the pause starts it again.
        typeText(bar.field, QStringLiteral("se"));
        QElapsedTimer sinceLastKey;
        sinceLastKey.start();
        QTRY_COMPARE(shownNames(f), QStringList{allNames.at(0)});
        // Coarse timers may fire up to 5 % early.
        QVERIFY2(sinceLastKey.elapsed() >= SearchBar::searchPauseMs * 95 / 100,
                 qPrintable(QString::number(sinceLastKey.elapsed())));
    }

    void escapeEmptiesTheSearchAtOnce()
    {
        storeVisits();
        WindowFixture f;
        const Bar bar(f.window.get());
        QVERIFY(bar.complete());
        bar.type(QStringLiteral("jose"));
        QTRY_VERIFY(bar.searched(QStringLiteral("jose")));
        QCOMPARE(shownNames(f), QStringList{allNames.at(0)});

        QTest::keyClick(bar.field, Qt::Key_Escape);
        QVERIFY(bar.field->text().isEmpty());
        QCOMPARE(shownNames(f), allNames);
        // Nothing else changed: the choice and the counts.
        QVERIFY(bar.all->isChecked());
        QCOMPARE(bar.all->text(), QStringLiteral("Todos (5)"));
    }

    void choiceShowsEveryRecordOrThoseOnSite()
    {
        storeVisits();
        WindowFixture f;
        const Bar bar(f.window.get());
        QVERIFY(bar.complete());
        QVERIFY(f.show());

        QTest::mouseClick(bar.onSite, Qt::LeftButton);
        QVERIFY(bar.onSite->isChecked());
        QVERIFY(!bar.all->isChecked());
        // Only "AUTHORIZED" counts as on site: neither another status nor an empty one.
        QCOMPARE(shownNames(f), (QStringList{allNames.at(0), allNames.at(2), allNames.at(4)}));
        // Clicking the chosen button again keeps the choice.
        QTest::mouseClick(bar.onSite, Qt::LeftButton);
        QVERIFY(bar.onSite->isChecked());
        QCOMPARE(f.rowCount(), 3);

        // With a search: both must let a record through.
        bar.type(QStringLiteral("teste"));
        QTRY_VERIFY(bar.searched(QStringLiteral("teste")));
        QCOMPARE(shownNames(f), (QStringList{allNames.at(0), allNames.at(2)}));
        QTest::mouseClick(bar.all, Qt::LeftButton);
        QVERIFY(bar.all->isChecked());
        QVERIFY(!bar.onSite->isChecked());
        QCOMPARE(shownNames(f), allNames.mid(0, 4));

        // The table never sorts, even when asked to.
        f.table->sortByColumn(0, Qt::AscendingOrder);
        QCOMPARE(shownNames(f), allNames.mid(0, 4));
    }

    // The keys, the marks and the counts follow every write in place and every reload; the
    // search, the choice and the selection rules hold through them.
    void writesAndReloadsKeepSearchChoiceAndCounts()
    {
        storeVisits();
        WindowFixture f;
        const Bar bar(f.window.get());
        QVERIFY(bar.complete());
        QTest::mouseClick(bar.onSite, Qt::LeftButton);
        bar.type(QStringLiteral("teste"));
        QTRY_VERIFY(bar.searched(QStringLiteral("teste")));
        QCOMPARE(shownNames(f), (QStringList{allNames.at(0), allNames.at(2)}));

        const auto check = [&](int all, int onSite) {
            // The newest record shown is selected after a write or a load.
            QCOMPARE(f.selectedRow(), f.rowCount() > 0 ? 0 : -1);
            QCOMPARE(bar.field->text(), QStringLiteral("teste"));
            QVERIFY(bar.onSite->isChecked());
            QCOMPARE(bar.all->text(), QStringLiteral("Todos (%1)").arg(all));
            // The chosen filter tells how many of its records the search shows.
            QCOMPARE(bar.onSite->text(),
                     QStringLiteral("No local agora (%1 de %2)").arg(f.rowCount()).arg(onSite));
            QCOMPARE(int(accessRecords.size()), all);
            QCOMPARE(onSiteInList(), onSite);
            QCOMPARE(shownNames(f), expectedNames(QStringLiteral("teste"), true));
            // Other searches over the same keys still find what they must.
            for (const QString &other : {QStringLiteral("jose"), QStringLiteral("novo"),
                                         QStringLiteral("tecnico"), QStringLiteral("vis-3")}) {
                bar.type(other);
                QTRY_VERIFY(bar.searched(other));
                QCOMPARE(shownNames(f), expectedNames(other, true));
            }
            bar.type(QStringLiteral("teste"));
            QTRY_VERIFY(bar.searched(QStringLiteral("teste")));
            QCOMPARE(shownNames(f), expectedNames(QStringLiteral("teste"), true));
        };

        ModalAnswerer answerer;
        // An insert, in the middle of the list.
        answerer.click(okButton);
        QVERIFY(f.window->insertRecord(RecordBuilder(6, QStringLiteral("2026-05-04 13:30:00"))
                                           .name(QStringLiteral("Visitante Novo Teste"))));
        check(6, 4);
        QCOMPARE(shownNames(f), (QStringList{allNames.at(0), QStringLiteral("Visitante Novo Teste"),
                                             allNames.at(2)}));

        // An update that moves the oldest shown record to the top.
        answerer.click(okButton);
        AccessRecord moved = accessRecords.at(int(loadedIds().indexOf(QStringLiteral("VIS-3"))));
        moved.data_entrada = QStringLiteral("2026-05-05 08:00:00");
        moved.nome = QStringLiteral("Técnico Novo Teste");
        QVERIFY(f.window->updateRecord(moved));
        check(6, 4);
        QCOMPARE(shownNames(f).first(), QStringLiteral("Técnico Novo Teste"));

        // An update after which the record no longer matches the search.
        answerer.click(okButton);
        AccessRecord renamed = accessRecords.at(int(loadedIds().indexOf(QStringLiteral("VIS-1"))));
        renamed.nome = QStringLiteral("José da Conceição");
        renamed.email = QStringLiteral("jose@exemplo.com.br");
        QVERIFY(f.window->updateRecord(renamed));
        check(6, 4);
        QVERIFY(!shownNames(f).contains(QStringLiteral("José da Conceição")));

        // A delete from the narrowed table.
        QVERIFY(f.show());
        const int row = int(shownNames(f).indexOf(QStringLiteral("Visitante Novo Teste")));
        QVERIFY(row > 0);
        answerer.click(QStringLiteral("Sim, Excluir")).click(okButton);
        f.clickDelete(row);
        VERIFY_ALL_ANSWERED(answerer);
        check(5, 3);
        QCOMPARE(TestDatabase::recordCount(), 5);
        QVERIFY(TestDatabase::idOf(QStringLiteral("Visitante Novo Teste")).isEmpty());

        // Visitors leave and come back as another desk writes it; a reload shows it.
        QVERIFY(TestDatabase::exec(QStringLiteral(
            "UPDATE ControleAcesso SET status = 'FINALIZADO' WHERE id IN ('VIS-3', 'VIS-5')")));
        QVERIFY(TestDatabase::exec(
            QStringLiteral("UPDATE ControleAcesso SET status = 'AUTHORIZED' WHERE id = 'VIS-2'")));
        QVERIFY(f.reload());
        check(5, 2);
        QCOMPARE(shownNames(f), QStringList{allNames.at(1)});
        VERIFY_NO_UNEXPECTED_BOX(answerer);
    }

    void selectionFollowsTheSearch()
    {
        storeVisits();
        WindowFixture f;
        const Bar bar(f.window.get());
        QVERIFY(bar.complete());
        QCOMPARE(selectedName(f), allNames.at(0));

        // The selected record stays selected while it is shown, wherever its row goes.
        f.table->selectRow(2);
        QCOMPARE(selectedName(f), allNames.at(2));
        QVERIFY(f.nameLabel->text().contains(allNames.at(2)));
        bar.type(QStringLiteral("tecnico"));
        QTRY_VERIFY(bar.searched(QStringLiteral("tecnico")));
        QCOMPARE(shownNames(f), QStringList{allNames.at(2)});
        QCOMPARE(f.selectedRow(), 0);
        QCOMPARE(selectedName(f), allNames.at(2));
        QVERIFY(f.nameLabel->text().contains(allNames.at(2)));
        bar.type(QStringLiteral("teste"));
        QTRY_VERIFY(bar.searched(QStringLiteral("teste")));
        QCOMPARE(f.rowCount(), 4);
        QCOMPARE(selectedName(f), allNames.at(2));

        // Hidden by the search: the first row shown is selected and shown in the panel.
        bar.type(QStringLiteral("entregador"));
        QTRY_VERIFY(bar.searched(QStringLiteral("entregador")));
        QCOMPARE(shownNames(f), QStringList{allNames.at(3)});
        QCOMPARE(selectedName(f), allNames.at(3));
        QVERIFY(f.nameLabel->text().contains(allNames.at(3)));
        QVERIFY(f.entryLabel->text().contains(QStringLiteral("2026-05-04 12:00:00")));

        // Hidden by the choice.
        QTest::mouseClick(bar.onSite, Qt::LeftButton);
        QCOMPARE(f.rowCount(), 0);
        // No row shown: the panel's empty state.
        QCOMPARE(f.selectedRow(), -1);
        QCOMPARE(f.photoLabel->text(), QStringLiteral("Nenhum Selecionado"));
        QVERIFY(f.photoLabel->pixmap().isNull());
        QCOMPARE(f.nameLabel->text(), QStringLiteral("Nome: -"));
        QCOMPARE(f.vehicleLabel->text(), QStringLiteral("Placa/Modelo: -"));
        QCOMPARE(f.entryLabel->text(), QStringLiteral("Entrada: -"));

        // Rows again: the first is selected.
        QTest::keyClick(bar.field, Qt::Key_Escape);
        QCOMPARE(shownNames(f), (QStringList{allNames.at(0), allNames.at(2), allNames.at(4)}));
        QCOMPARE(selectedName(f), allNames.at(0));
        QVERIFY(f.nameLabel->text().contains(allNames.at(0)));
        QVERIFY(!f.photoLabel->pixmap().isNull());
    }

    void rowButtonsOfANarrowedTableActOnTheirRecord()
    {
        storeVisits();
        WindowFixture f;
        const Bar bar(f.window.get());
        QVERIFY(bar.complete());
        QVERIFY(f.show());
        // Rows 0, 2 and 4 of the list are rows 0, 1 and 2 of the narrowed table.
        QTest::mouseClick(bar.onSite, Qt::LeftButton);
        QCOMPARE(shownNames(f), (QStringList{allNames.at(0), allNames.at(2), allNames.at(4)}));

        // Clicking a row shows its record, not the list's record of that row.
        QTest::mouseClick(f.table->viewport(), Qt::LeftButton, {},
                          f.table->visualRect(f.table->model()->index(2, 0)).center());
        QCOMPARE(f.selectedRow(), 2);
        QVERIFY2(f.nameLabel->text().contains(allNames.at(4)), qPrintable(f.nameLabel->text()));
        QVERIFY(nearColour(centreOf(f.photoLabel->pixmap().toImage()), Qt::yellow));

        ModalAnswerer answerer;
        QString editedName;
        answerer.thenOrClose([&](QWidget *modal) {
            const RegistrationForm form(modal);
            QVERIFY(form.complete());
            editedName = form.name->text();
            QTest::mouseClick(form.cancel, Qt::LeftButton);
        });
        f.clickEdit(1);
        VERIFY_ALL_ANSWERED(answerer);
        QCOMPARE(editedName, allNames.at(2));

        answerer.click(QStringLiteral("Sim, Excluir")).click(okButton);
        f.clickDelete(1);
        VERIFY_ALL_ANSWERED(answerer);
        QCOMPARE(answerer.boxes.size(), 2);
        QVERIFY2(answerer.boxes.first().text.contains(QStringLiteral("VIS-3")),
                 qPrintable(answerer.boxes.first().text));
        QCOMPARE(TestDatabase::recordCount(), 4);
        QVERIFY(TestDatabase::idOf(allNames.at(2)).isEmpty());
        QVERIFY(!TestDatabase::idOf(allNames.at(1)).isEmpty());
        QCOMPARE(shownNames(f), (QStringList{allNames.at(0), allNames.at(4)}));
        QCOMPARE(bar.all->text(), QStringLiteral("Todos (4)"));
        QCOMPARE(bar.onSite->text(), QStringLiteral("No local agora (2)"));
    }

    void exportWritesTheRowsShown()
    {
        storeVisits();
        // Names that the file must quote or guard; both are shown by the search below.
        QVERIFY(TestDatabase::exec(QStringLiteral(
            "UPDATE ControleAcesso SET nome = 'Visitante \"Teste\"; Bloco B' WHERE id = 'VIS-1'")));
        QVERIFY(TestDatabase::exec(QStringLiteral(
            "UPDATE ControleAcesso SET nome = '=Técnico Teste' WHERE id = 'VIS-3'")));
        WindowFixture f;
        const Bar bar(f.window.get());
        QVERIFY(bar.complete());
        QVERIFY(bar.exportButton);
        QVERIFY(f.show());
        QTest::mouseClick(bar.onSite, Qt::LeftButton);
        bar.type(QStringLiteral("teste"));
        QTRY_VERIFY(bar.searched(QStringLiteral("teste")));
        QCOMPARE(f.rowCount(), 2);
        const QStringList shown = shownNames(f);
        QCOMPARE(shown, (QStringList{"Visitante \"Teste\"; Bloco B", "=Técnico Teste"}));

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("turno.csv"));
        QString proposed;
        bar.bar->setPathChooser([&](QWidget *, const QString &offered) {
            proposed = offered;
            return path;
        });
        ModalAnswerer answerer;
        answerer.click(okButton);
        QTest::mouseClick(bar.exportButton, Qt::LeftButton);
        VERIFY_ALL_ANSWERED(answerer);
        COMPARE_ONE_BOX(answerer, QStringLiteral("Exportação Concluída"),
                        QStringLiteral("2 registros exportados para ") +
                            QDir::toNativeSeparators(path) + QStringLiteral("."),
                        QMessageBox::Information);
        QCOMPARE(QFileInfo(proposed).fileName(),
                 QStringLiteral("acessos-%1.csv")
                     .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));

        const Csv csv = readCsv(path);
        QVERIFY(csv.wellFormed);
        QVERIFY(csv.byteOrderMark);
        QCOMPARE(csv.rows.size(), 3);
        QCOMPARE(csv.rows.at(0).first(), QStringLiteral("Código"));
        QCOMPARE(csv.rows.at(1),
                 (QStringList{"VIS-1", "Visitante \"Teste\"; Bloco B", "(11) 98765-4321",
                              "Jose.Teste@Exemplo.com.br", "ABC-1D23", "Citroën C3",
                              "2026-05-04 15:00:00", "", "AUTHORIZED", "", "", ""}));
        QCOMPARE(csv.rows.at(2).mid(0, 2), (QStringList{"VIS-3", "'=Técnico Teste"}));
        // The quoting as written, not only as read back.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.contains(";\"Visitante \"\"Teste\"\"; Bloco B\";"));
        QVERIFY(bytes.contains(QStringLiteral(";'=Técnico Teste;").toUtf8()));
        // The search and the choice are as they were; the table too.
        QCOMPARE(shownNames(f), shown);

        // The trace: how many rows and the search that chose them, none of their data.
        QCOMPARE(AuditRows::count(AuditAction::exported), 1);
        const AuditRow row = AuditRows::last();
        QCOMPARE(row.acao, AuditAction::exported);
        QCOMPARE(row.after().value(QStringLiteral("linhas")).toInt(), 2);
        const QJsonObject search = row.after().value(QStringLiteral("busca")).toObject();
        QCOMPARE(search.value(QStringLiteral("texto")).toString(), QStringLiteral("teste"));
        QCOMPARE(search.value(QStringLiteral("no_local")).toBool(), true);
        QVERIFY(!row.wholeRow.contains(QStringLiteral("Bloco B")));
    }

    // No file leaves the desk without its trace: a refused audit event leaves no file.
    void exportWithoutItsTraceWritesNoFile()
    {
        storeVisits();
        WindowFixture f;
        const Bar bar(f.window.get());
        QVERIFY(bar.complete());
        QVERIFY(f.show());
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("turno.csv"));
        bar.bar->setPathChooser([&](QWidget *, const QString &) { return path; });
        AuditRows::failAppendsOf(AuditAction::exported);
        ModalAnswerer answerer;
        answerer.click(okButton);
        QTest::mouseClick(bar.exportButton, Qt::LeftButton);
        VERIFY_ALL_ANSWERED(answerer);
        AuditRows::stopFailingAppends();
        QCOMPARE(answerer.boxes.size(), 1);
        QCOMPARE(answerer.boxes.first().title, QStringLiteral("Erro ao Exportar"));
        QCOMPARE(answerer.boxes.first().icon, QMessageBox::Critical);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(AuditRows::count(AuditAction::exported), 0);
    }

    void exportWaitsForNoPauseAndAnswersTheRealDialog()
    {
        storeVisits();
        WindowFixture f;
        const Bar bar(f.window.get());
        QVERIFY(bar.complete());
        QVERIFY(f.show());
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = dir.filePath(QStringLiteral("escolhido.csv"));

        ModalAnswerer answerer;
        answerer
            .thenOrClose([&](QWidget *modal) {
                auto *dialog = qobject_cast<QFileDialog *>(modal);
                QVERIFY2(dialog, modal->metaObject()->className());
                QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
                QVERIFY(DialogFields::saveFileAs(dialog, target));
            })
            .click(okButton);
        // Exported right after typing: the file holds what the field asks for.
        typeText(bar.field, QStringLiteral("prata"));
        QTest::mouseClick(bar.exportButton, Qt::LeftButton);
        VERIFY_ALL_ANSWERED(answerer);
        QCOMPARE(answerer.boxes.size(), 1);
        QCOMPARE(answerer.boxes.first().title, QStringLiteral("Exportação Concluída"));

        const Csv csv = readCsv(target);
        QVERIFY(csv.wellFormed);
        QVERIFY(csv.byteOrderMark);
        QCOMPARE(csv.rows.size(), 2);
        QCOMPARE(csv.rows.at(1).mid(0, 2), (QStringList{"VIS-2", allNames.at(1)}));
        QCOMPARE(shownNames(f), QStringList{allNames.at(1)});
    }
};

QTEST_MAIN(TestSearch)
#include "tst_search.moc"
