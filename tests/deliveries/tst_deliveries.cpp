// Parcels at the gatehouse, as the desk uses "📦 Encomendas": received by typed code and by a
// USB reader's keystrokes with the window kept open, handed over several at once, returned, the
// overdue colour at its edge, and a handover from a desk whose list was stale.
#include "AuditRows.h"
#include "DialogFields.h"
#include "ModalAnswerer.h"
#include "RegistrationForm.h"
#include "TestDatabase.h"
#include "TestVideo.h"
#include "WindowFixture.h"
#include "audit/AuditAction.h"
#include "deliveries/DeliveryStore.h"

#include <QComboBox>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace DialogFields;

namespace {

const QString entendi = QStringLiteral("Entendi");

int unitId(const QString &block, const QString &number)
{
    return TestDatabase::scalar(QStringLiteral("SELECT id FROM Unidades WHERE bloco = :b AND "
                                               "numero = :n"),
                                {{QStringLiteral(":b"), block}, {QStringLiteral(":n"), number}})
        .toInt();
}

// A parcel received this many minutes ago, in SQL as another desk would have stored it.
int parcel(const QString &code, const QString &block, qint64 minutesAgo = 0)
{
    const int id = TestDatabase::scalar(
                       QStringLiteral("INSERT INTO Encomendas (unidade, codigo, transportadora, "
                                      "recebida_por) VALUES (:u, :c, 'Correios', 'admin') "
                                      "RETURNING id"),
                       {{QStringLiteral(":u"),
                         unitId(block, block == QLatin1String("A") ? QStringLiteral("101")
                                                                   : QStringLiteral("201"))},
                        {QStringLiteral(":c"), code}})
                       .toInt();
    if (minutesAgo > 0)
        TestDatabase::execAsOwner(QStringLiteral("UPDATE Encomendas SET recebida_em = now() - "
                                                 "make_interval(mins => %1) WHERE id = %2")
                                      .arg(minutesAgo)
                                      .arg(id));
    return id;
}

QString stateOf(const QString &code)
{
    return TestDatabase::scalar(QStringLiteral("SELECT estado || '|' || COALESCE("
                                               "retirada_por_nome, motivo_devolucao, '') FROM "
                                               "Encomendas WHERE codigo = :c"),
                                {{QStringLiteral(":c"), code}})
        .toString();
}

QPushButton *deliveriesButton(const WindowFixture &f)
{
    return f.window->findChild<QPushButton *>(QStringLiteral("BtnDeliveries"));
}

} // namespace

class TestDeliveries : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestDatabase::useOwnDatabase(QStringLiteral("zt_deliveries"));
        QVERIFY(TestDatabase::connect());
        TestVideo::useNoCamera();
    }

    void init()
    {
        TestDatabase::reset();
        QVERIFY(TestDatabase::exec(QStringLiteral(
            "WITH u AS (INSERT INTO Unidades (bloco, numero) VALUES ('A', '101'), ('B', '201') "
            "RETURNING id, bloco) INSERT INTO Moradores (unidade, nome) SELECT id, "
            "CASE bloco WHEN 'A' THEN 'Ana Souza' ELSE 'Bruno Lima' END FROM u")));
    }

    // Typed, then read by a USB reader (the code and Enter): two parcels in a row, the window
    // kept open with the unit and the carrier; the caption counts them.
    void receivedByTypingAndByAReader()
    {
        WindowFixture f(QStringLiteral("comum"), QStringLiteral("Operador"),
                        QStringLiteral("user"));
        QCOMPARE(deliveriesButton(f)->text(), QStringLiteral("📦 Encomendas"));
        QString note;
        QStringList listed;
        ModalAnswerer answerer;
        answerer
            .thenOrClose([&](QWidget *dialog) {
                QCOMPARE(dialog->windowTitle(), QStringLiteral("Encomendas"));
                QVERIFY(click(dialog, QStringLiteral("➕ Receber")));
                listed = rows(dialog->findChild<QTableView *>());
                QVERIFY(click(dialog, QStringLiteral("Fechar")));
            })
            .thenOrClose([&](QWidget *form) {
                typeText(edit(form, QStringLiteral("Unidade:")), QStringLiteral("a101"));
                QCOMPARE(form->findChild<QComboBox *>(QStringLiteral("ResidentBox"))->count(), 2);
                typeText(edit(form, QStringLiteral("Transportadora:")),
                         QStringLiteral("Mercado Livre"));
                typeText(edit(form, QStringLiteral("Código:")), QStringLiteral("BR123456789"));
                QVERIFY(click(form, QStringLiteral("Receber")));
                // The reader types into the field that has the focus, and Enter.
                QLineEdit *code = edit(form, QStringLiteral("Código:"));
                QCOMPARE(code->text(), QString());
                QTest::keyClicks(code, QStringLiteral("ML987654321"));
                QTest::keyClick(code, Qt::Key_Return);
                note = form->findChild<QLabel *>(QStringLiteral("ReceivedNote"))->text();
                QVERIFY(click(form, QStringLiteral("Fechar")));
            });
        QTest::mouseClick(deliveriesButton(f), Qt::LeftButton);
        VERIFY_ALL_ANSWERED(answerer);
        QCOMPARE(note, QStringLiteral("Recebida para Bloco A · 101: ML987654321."));
        QCOMPARE(listed.size(), 2);
        QVERIFY2(listed.first().startsWith(QStringLiteral("Bloco A · 101||Mercado Livre|"
                                                          "BR123456789|")),
                 qPrintable(listed.first()));
        QCOMPARE(stateOf(QStringLiteral("ML987654321")), QStringLiteral("AGUARDANDO|"));
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT string_agg(DISTINCT recebida_por, "
                                                     "',') FROM Encomendas"))
                     .toString(),
                 QStringLiteral("user"));
        QCOMPARE(deliveriesButton(f)->text(), QStringLiteral("📦 Encomendas (2)"));
        QCOMPARE(AuditRows::count(AuditAction::parcelReceived), 2);
    }

    // Several parcels of one unit handed over at once to who takes them; another returned with
    // its reason.
    void handedOverTogetherAndReturned()
    {
        parcel(QStringLiteral("A-1"), QStringLiteral("A"), 60);
        parcel(QStringLiteral("A-2"), QStringLiteral("A"), 30);
        parcel(QStringLiteral("B-1"), QStringLiteral("B"), 10);
        WindowFixture f;
        ModalAnswerer answerer;
        answerer
            .thenOrClose([&](QWidget *dialog) {
                auto *table = dialog->findChild<QTableView *>();
                // Oldest first, B-1.
                table->selectionModel()->select(
                    QItemSelection(table->model()->index(0, 0), table->model()->index(1, 5)),
                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                QVERIFY(click(dialog, QStringLiteral("✅ Entregar")));
                QCOMPARE(rows(table).size(), 1);
                table->selectRow(0);
                QVERIFY(click(dialog, QStringLiteral("↩️ Devolver")));
                QVERIFY(rows(table).isEmpty());
                QVERIFY(click(dialog, QStringLiteral("Fechar")));
            })
            .thenOrClose([&](QWidget *form) {
                QCOMPARE(form->findChild<QLabel *>()->text(),
                         QStringLiteral("2 encomendas serão entregues."));
                typeText(edit(form, QStringLiteral("Retirada por:")), QStringLiteral("Ana Souza"));
                typeText(edit(form, QStringLiteral("Documento:")), QStringLiteral("52998224725"));
                QVERIFY(click(form, QStringLiteral("Entregar")));
            })
            .thenOrClose([&](QWidget *form) {
                typeText(edit(form, QStringLiteral("Motivo:")),
                         QStringLiteral("Destinatário desconhecido"));
                QVERIFY(click(form, QStringLiteral("Salvar")));
            });
        QTest::mouseClick(deliveriesButton(f), Qt::LeftButton);
        VERIFY_ALL_ANSWERED(answerer);
        for (const char *code : {"A-1", "A-2"})
            QCOMPARE(stateOf(QString::fromLatin1(code)), QStringLiteral("RETIRADA|Ana Souza"));
        QCOMPARE(stateOf(QStringLiteral("B-1")),
                 QStringLiteral("DEVOLVIDA|Destinatário desconhecido"));
        const QJsonObject event = AuditRows::all().at(AuditRows::all().size() - 2).after();
        QCOMPARE(event.value(QStringLiteral("retirada_por")).toString(),
                 QStringLiteral("Ana Souza"));
        QCOMPARE(event.value(QStringLiteral("documento")).toString(),
                 QStringLiteral("529.982.247-25"));
    }

    // A parcel waiting more than a week (unless the settings say otherwise) is yellow; one a
    // minute short of it is not.
    void overdueAtItsEdge()
    {
        parcel(QStringLiteral("NA-BORDA"), QStringLiteral("A"), 7 * 24 * 60 - 1);
        parcel(QStringLiteral("ATRASADA"), QStringLiteral("A"), 7 * 24 * 60 + 1);
        WindowFixture f;
        QStringList colours;
        ModalAnswerer answerer;
        answerer.thenOrClose([&](QWidget *dialog) {
            const QAbstractItemModel *model = dialog->findChild<QTableView *>()->model();
            for (int row = 0; row < model->rowCount(); ++row)
                colours << model->index(row, 3).data().toString() + u'|' +
                               model->index(row, 3)
                                   .data(Qt::ForegroundRole)
                                   .value<QBrush>()
                                   .color()
                                   .name();
            QVERIFY(click(dialog, QStringLiteral("Fechar")));
        });
        QTest::mouseClick(deliveriesButton(f), Qt::LeftButton);
        VERIFY_ALL_ANSWERED(answerer);
        QCOMPARE(colours, (QStringList{QStringLiteral("ATRASADA|#e3b341"),
                                       QStringLiteral("NA-BORDA|#000000")}));
    }

    // "Encomenda em atraso após" in the settings moves the edge: two days, and a parcel of three
    // is late.
    void theOverdueLimitIsASetting()
    {
        QVERIFY(TestDatabase::exec(QStringLiteral(
            "INSERT INTO Configuracoes (chave, valor) VALUES ('encomenda_atraso_dias', '2')")));
        parcel(QStringLiteral("TRES-DIAS"), QStringLiteral("A"), 3 * 24 * 60);
        parcel(QStringLiteral("UM-DIA"), QStringLiteral("A"), 24 * 60);
        WindowFixture f;
        QStringList colours;
        ModalAnswerer answerer;
        answerer.thenOrClose([&](QWidget *dialog) {
            const QAbstractItemModel *model = dialog->findChild<QTableView *>()->model();
            for (int row = 0; row < model->rowCount(); ++row)
                colours
                    << model->index(row, 0).data(Qt::ForegroundRole).value<QBrush>().color().name();
            QVERIFY(click(dialog, QStringLiteral("Fechar")));
        });
        QTest::mouseClick(deliveriesButton(f), Qt::LeftButton);
        VERIFY_ALL_ANSWERED(answerer);
        QCOMPARE(colours, (QStringList{QStringLiteral("#e3b341"), QStringLiteral("#000000")}));
    }

    // A visitor to a unit with parcels waiting: the details panel says how many, which the
    // visitor may take along.
    void theDetailsPanelCountsTheUnitsParcels()
    {
        parcel(QStringLiteral("P1"), QStringLiteral("A"));
        parcel(QStringLiteral("P2"), QStringLiteral("A"));
        parcel(QStringLiteral("P3"), QStringLiteral("B"));
        QVERIFY(TestDatabase::exec(
            QStringLiteral("INSERT INTO ControleAcesso (id, nome, data_entrada, status, unidade) "
                           "SELECT '#TX-1', 'Visitante Teste', localtimestamp, 'AUTHORIZED', id "
                           "FROM Unidades WHERE bloco = 'A'")));
        WindowFixture f;
        auto *line = f.window->findChild<QLabel *>(QStringLiteral("ParcelsLine"));
        QVERIFY(line);
        QTRY_COMPARE(line->text(), QStringLiteral("📦 2 encomendas aguardando para Bloco A · 101"));
        QVERIFY(line->isVisibleTo(f.window.get()));
    }

    // Two desks hand over the same parcel: the second, from a list read before the first's
    // handover, is refused and told who took it and when; nothing of it changes.
    void aParcelIsHandedOverOnce()
    {
        parcel(QStringLiteral("UNICA"), QStringLiteral("A"));
        const DeliveryStore::Listing stale = DeliveryStore::list(DeliveryStore::Filter::Waiting);
        QCOMPARE(stale.parcels.size(), 1);
        QVERIFY(DeliveryStore::handOver(stale.parcels, QStringLiteral("Ana Souza"), QString(),
                                        QStringLiteral("admin"))
                    .ok);
        const StoreResult second = DeliveryStore::handOver(
            stale.parcels, QStringLiteral("Bruno Lima"), QString(), QStringLiteral("user"));
        QVERIFY(!second.ok);
        QVERIFY2(second.message.startsWith(QStringLiteral("Esta encomenda já foi retirada por Ana "
                                                          "Souza em ")),
                 qPrintable(second.message));
        QCOMPARE(stateOf(QStringLiteral("UNICA")), QStringLiteral("RETIRADA|Ana Souza"));
        QCOMPARE(AuditRows::count(AuditAction::parcelsHandedOver), 1);
    }
};

QTEST_MAIN(TestDeliveries)
#include "tst_deliveries.moc"
