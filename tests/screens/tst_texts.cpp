// Every title, label, button caption and placeholder of the windows, word for word, in the order
// the windows lay them out. The reference pictures show the same texts; a picture passes
// small differences, this list passes none.
#include "TestDatabase.h"
#include "TestImages.h"
#include "TestRecords.h"
#include "TestVideo.h"
#include "WindowFixture.h"
#include "accounts/ui/AccountFormDialog.h"
#include "accounts/ui/OperatorsDialog.h"
#include "audit/ui/AuditDialog.h"
#include "login/LoginDialog.h"
#include "login/PasswordDialog.h"
#include "mainwindow/DeskClock.h"
#include "mainwindow/RecordActionsDelegate.h"
#include "mainwindow/RecordsTableModel.h"
#include "privacy/ui/DataSubjectDialog.h"
#include "privacy/ui/SettingsDialog.h"
#include "registration/RegistrationDialog.h"

#include <QAbstractButton>
#include <QAbstractProxyModel>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPaintEngine>
#include <QScrollArea>
#include <QTest>
#include <algorithm>

namespace {

// One value for each window state that has a row of expected texts. Several values share a class
// and differ only in its arguments, as the three password scenes do. The switch in
// everyTextWordForWord has no default branch, so a new value also needs a case there; without one
// its row would compare nothing and still pass.
enum class Scene {
    Login,
    MainEmpty,
    MainWithVisitor,
    RegistrationNew,
    RegistrationEdit,
    Operators,
    OperatorNew,
    OperatorEdit,
    PasswordChange,
    PasswordForced,
    PasswordReset,
    Audit,
    Settings,
    DataSubject,
};

// A paint device that keeps only the texts drawn on it, with where each line begins.
class TextRecorder : public QPaintDevice {
public:
    // The point is already mapped to device coordinates, so it can be tested against rectangles of
    // the widget that was rendered.
    struct Text {
        QPointF at;
        QString text;
    };

    // The size should be that of the widget to be rendered, since metric() answers every question
    // about width and height from it.
    explicit TextRecorder(QSize size)
        : size(size)
    {
    }
    ~TextRecorder() override = default;

    // QPaintDevice declares this function const although painting changes the engine, which is why
    // the engine is mutable. It is the same engine at every call, so a second painting on one
    // recorder adds its texts to those of the first.
    QPaintEngine *paintEngine() const override { return &engine; }
    QList<Text> texts() const { return engine.texts; }

protected:
    // QPainter and the font code ask here for size and resolution. A wrong resolution would change
    // the font metrics, and with them where texts begin and whether they are cut short.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return size.width();
        case PdmHeight:
            return size.height();
        case PdmWidthMM:
            // Pixels to millimetres at 96 dots per inch, in whole numbers: 25.4 / 96 is written as
            // 254 / 960, so 960 pixels give 254 mm.
            return size.width() * 254 / 960;
        case PdmHeightMM:
            return size.height() * 254 / 960;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt divides this answer by the same scale, so returning the scale itself means a
            // ratio of 1. The 96 of the default branch would come out as a ratio close to zero.
            return int(devicePixelRatioFScale());
        default:
            return 96; // the dots per inch of the test screen
        }
    }

private:
    // Receives what QPainter draws and keeps the texts alone. updateState remembers the transform,
    // and drawTextItem uses it to place the text that follows.
    class Engine : public QPaintEngine {
    public:
        // Claiming all features keeps QPainter from emulating missing ones, so transforms arrive
        // as state changes and texts arrive as text items.
        Engine()
            : QPaintEngine(AllFeatures)
        {
        }
        // QPainter refuses to paint on a device whose engine returns false here. The texts are not
        // cleared, so they last beyond the end of the painting.
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &state) override
        {
            // The dirty flags tell which parts of the state have changed. Only the transform
            // matters here, and it is kept until the next change.
            if (state.state() & DirtyTransform)
                transform = state.transform();
        }
        // QPaintEngine leaves this function pure virtual, so it must exist even though pictures
        // are dropped.
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawTextItem(const QPointF &p, const QTextItem &item) override
        {
            // The position is in the painter's own coordinates and marks the start of the
            // baseline, not the top left corner. With a painter moved by (300, 40), a text drawn
            // at (10, 15) is kept at (310, 55).
            texts << Text{transform.map(p), item.text()};
        }
        // User marks an engine from outside Qt, so that it is not taken for one of the built-in
        // kinds.
        Type type() const override { return User; }

        // Identity until the first change is reported, so texts drawn before that are kept where
        // they are.
        QTransform transform;
        QList<Text> texts;
    };

    QSize size;
    mutable Engine engine;
};

// The captions the actions cell of each row draws on its two buttons, as the table paints them.
void collectRowButtons(QTableView *table, QStringList &out)
{
    // The logical index of the actions column. It has to follow the model if columns are added or
    // reordered, or the rectangles below would be taken from another column.
    constexpr int actions = 4;
    // A hidden column paints no buttons, so it adds no lines at all, rather than lines with empty
    // captions.
    if (table->isColumnHidden(actions))
        return;
    QWidget *viewport = table->viewport();
    // The viewport is rendered and not the whole table, because visualRect answers in viewport
    // coordinates. Rendering the table would shift each text by the header and the frame.
    TextRecorder recorder(viewport->size());
    viewport->render(&recorder, QPoint(), QRegion(viewport->rect()));
    // The rows are those of the table's own model, as filtered and sorted. A row scrolled out of
    // view is not painted and would come out with empty captions, so the expected rows must fit
    // the viewport.
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        const QRect cell = table->visualRect(table->model()->index(row, actions));
        for (const auto &[button, name] :
             {std::pair{RecordActionsDelegate::Button::Edit, "edit"},
              std::pair{RecordActionsDelegate::Button::Delete, "delete"}}) {
            // Texts are matched to buttons by place: one belongs to the button whose rectangle
            // holds its starting point. Texts of other cells and of the other button fall outside.
            const QRect rect = RecordActionsDelegate::buttonRect(cell, button);
            QStringList inside;
            for (const TextRecorder::Text &text : recorder.texts())
                if (rect.contains(text.at.toPoint()))
                    inside << text.text;
            // A caption drawn in several pieces is joined with blanks, and one not drawn leaves
            // nothing after the colon. Name and caption go into a single arg call, so a percent
            // sign in the caption is not taken for a place marker. Row 0 gives "row 0 edit button:
            // Editar".
            out << QStringLiteral("row %1 %2 button: %3")
                       .arg(row)
                       .arg(QLatin1String(name), inside.join(u' '));
        }
    }
}

// Declared ahead because the two functions call each other: a container widget is read through its
// layout, and a layout hands its widgets back to collectWidget.
void collect(const QLayout *layout, QStringList &out);

// Writes the lines of one widget, or of what it contains. The first matching type decides, so the
// plain container comes last. A widget of another kind without a layout, such as a spin box, adds
// no line.
void collectWidget(QWidget *widget, QStringList &out)
{
    // Asks whether the widget would be seen if its window were. The dialogs here are built but not
    // shown, so isVisible() would be false for everything in them. A widget hidden on purpose, or
    // inside a hidden parent, is left out.
    if (!widget->isVisibleTo(widget->window()))
        return;
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        // A line cut short to fit holds its words in the tooltip.
        const bool elided =
            label->text().contains(QStringLiteral("…")) && !label->toolTip().isEmpty();
        // A picture has no words to compare, so only its presence is noted. Rich text is written
        // with its tags, and an empty label still gives the line "label: ", so both must appear
        // that way in the expected lists.
        out << (label->pixmap().isNull()
                    ? QStringLiteral("label: ") + (elided ? label->toolTip() : label->text())
                    : QStringLiteral("label with a picture"));
    } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        // Check boxes and radio buttons are QAbstractButtons as well, so their captions also come
        // out as button lines.
        out << QStringLiteral("button: ") + button->text();
    } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        // What is typed in the field is not collected, and a field without a placeholder adds no
        // line.
        if (!edit->placeholderText().isEmpty())
            out << QStringLiteral("placeholder: ") + edit->placeholderText();
    } else if (auto *table = qobject_cast<QTableView *>(widget)) {
        const QHeaderView *header = table->horizontalHeader();
        // Walks the sections as they stand on screen and turns each position into its logical
        // column. After a column has been moved the two differ, and headerData needs the logical
        // one.
        for (int visual = 0; visual < header->count(); ++visual) {
            const int column = header->logicalIndex(visual);
            if (!header->isSectionHidden(column))
                out << QStringLiteral("header: ") +
                           table->model()->headerData(column, Qt::Horizontal).toString();
        }
        // The records table, seen through its filter: the other tables have no actions cell.
        const QAbstractItemModel *model = table->model();
        // Just one proxy is unwrapped. With a second one in between, the cast below would fail and
        // the lines of the row buttons would be missing. The table itself is passed on, so the
        // rows stay those of the proxy.
        if (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(model))
            model = proxy->sourceModel();
        if (qobject_cast<const RecordsTableModel *>(model))
            collectRowButtons(table, out);
    } else if (qobject_cast<QDateTimeEdit *>(widget)) {
        // It shows a date-time, no words.
    } else if (auto *scroll = qobject_cast<QScrollArea *>(widget)) {
        // What scrolls shows where it is, in its own order.
        if (scroll->widget())
            collectWidget(scroll->widget(), out);
    } else if (widget->layout()) {
        // A plain container writes no line of its own; its contents take its place in the order.
        collect(widget->layout(), out);
    }
}

// In layout order, which is the order on screen: boxes run top to bottom or left to right, a
// grid row by row.
void collect(const QLayout *layout, QStringList &out)
{
    // Indexes into the layout rather than the items themselves, so that a grid can be sorted
    // without touching the layout.
    QList<int> order;
    for (int i = 0; i < layout->count(); ++i)
        order << i;
    // A grid keeps its items in the order they were added, which need not be their order on
    // screen.
    if (const auto *grid = qobject_cast<const QGridLayout *>(layout)) {
        const auto cellOf = [grid](int index) {
            int row, column, rowSpan, columnSpan;
            grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
            // Pairs compare by row first and then by column, so (0, 1) comes before (1, 0). Spans
            // play no part: an item counts where it begins.
            return std::pair{row, column};
        };
        // Stable, so that items sharing a cell keep the order in which they were added and the
        // result does not vary.
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return cellOf(a) < cellOf(b); });
    }
    for (int index : std::as_const(order)) {
        // An item is a widget, a nested layout or a spacer. Spacers match neither branch and are
        // passed over.
        QLayoutItem *item = layout->itemAt(index);
        if (item->widget())
            collectWidget(item->widget(), out);
        else if (item->layout())
            collect(item->layout(), out);
    }
}

// The title is the first line of each list, followed by the contents in layout order. A window
// that is no QMainWindow must have a layout, because collect uses it without a check.
QStringList shownTexts(QWidget *window)
{
    QStringList out{QStringLiteral("title: ") + window->windowTitle()};
    // In a main window only the central widget is read. Menus, tool bars, docks and the status bar
    // lie outside it and give no lines.
    if (auto *main = qobject_cast<QMainWindow *>(window))
        collectWidget(main->centralWidget(), out);
    else
        collect(window->layout(), out);
    return out;
}

// The beginning shared by both main window rows, up to the heading of the visitor panel. What
// follows depends on whether a visitor is selected.
const QStringList sidebarTop{
    "title: KTZ - Portaria Eletrônica",
    "label: KTZ",
    "label: 👤 Usuário: Administrador\n🛡️ Perfil: admin",
    "button: 🚪 Logoff",
    "label: 🟢 Conectado",
    "button: 👥 Operadores",
    "button: 📜 Auditoria",
    "button: 🔑 Alterar Senha",
    "button: ⚙️ Configurações",
    "button: 🔎 Titular de Dados",
    "button: 🏢 Unidades",
    "button: ⛔ Restrições",
    "button: 📦 Encomendas",
    "button: 📋 Esperados",
    "label: Detalhes do Visitante",
};

// The content column of an administrator's window over this many records, all on site.
QStringList content(int records)
{
    return {
        "label: Controle de Acessos",
        "button: 📷 Ler Crachá",
        "button: ➕ Novo Cadastro",
        "label: Gerencie os registros de entrada e saída. Clique nas linhas para ver detalhes.",
        "placeholder: 🔍 Buscar por nome, placa, telefone, e-mail ou código",
        QStringLiteral("button: Todos (%1)").arg(records),
        QStringLiteral("button: No local agora (%1)").arg(records),
        "button: 📄 Exportar CSV",
        "header: Nome do Visitante",
        "header: Placa",
        "header: Data Entrada",
        "header: Status",
        "header: Ações",
    };
}

// The part that the new and the edit form have in common. Title, photo and photo button differ and
// come before it, since they stand first in the layout.
const QStringList formLabels{
    "label: Nome Completo:",
    "label: Documento:",
    "placeholder: RG ou CPF",
    "label: Destino:",
    "placeholder: Ex.: A101, 101 bloco A",
    "label: Autorizado por:",
    "placeholder: Morador, portaria, síndico",
    "label: Telefone:",
    "label: E-mail:",
    "label: Placa do Veículo:",
    "label: Modelo:",
    "label: Data/Hora Entrada:",
    "label: Data/Hora Saída:",
    "button: Cancelar",
    "button: 💾 Salvar Cadastro",
};

// Shared by the three password scenes. Two of them put a sentence and a line break before it, all
// within one label and therefore one line of the list.
const QString passwordRules =
    QStringLiteral("A nova senha precisa ter pelo menos 10 caracteres, ser diferente do login e da "
                   "senha atual e não estar entre as senhas mais usadas.");

// The end of the operator, password and settings forms.
const QStringList formButtons{"button: Cancelar", "button: Salvar"};

} // namespace

// Lets QTest store a Scene in a data column and fetch it again. The macro has to stand at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Scene)

class TestTexts : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all rows. If the connection fails, QTest runs none of the test functions,
    // so the rows do not fail one by one for the same reason.
    void initTestCase()
    {
        TestDatabase::useOwnDatabase(QStringLiteral("zt_texts"));
        QVERIFY(TestDatabase::connect());
        // The new registration expects the text that waits for the camera, so the result must not
        // depend on a camera of the machine.
        TestVideo::useNoCamera();
        // The visitor has been inside for 2 h 15 min.
        DeskClock::freezeAt(QDateTime(QDate(2026, 12, 30), QTime(10, 30)));
    }

    // Runs before each row, so the visitor inserted for one scene is gone when the next begins.
    // The scenes of the empty main window and the empty audit trail rely on this.
    void init() { TestDatabase::reset(); }
    void cleanupTestCase()
    {
        // Takes back the camera switch of initTestCase and gives the clock an invalid time in
        // place of the frozen one.
        TestVideo::useRealCamera();
        DeskClock::freezeAt({});
    }

    void everyTextWordForWord_data()
    {
        // Each row names a scene and its complete list. The lists are compared as a whole, so an
        // added, missing or moved line fails as much as a changed word.
        QTest::addColumn<Scene>("scene");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("login dialog") << Scene::Login
                                      << QStringList{"title: KTZ - Acesso ao Sistema",
                                                     "label: KTZ LOGIN",
                                                     "label: Controle de Zandrel",
                                                     "label: Usuário:",
                                                     "placeholder: Digite admin ou user...",
                                                     "label: Senha:",
                                                     "placeholder: ••••••••",
                                                     "button: 🔓 Entrar no Sistema"};
        QTest::newRow("main window, no visitor")
            << Scene::MainEmpty
            << sidebarTop +
                   QStringList{"label: Nenhum Selecionado", "label: Nome: -",
                               "label: Placa/Modelo: -", "label: Entrada: -"} +
                   // The line under the entry, empty, and the departure button.
                   QStringList{"label: ", "button: 🚪 Registrar Saída",
                               "button: 🖨️ Imprimir Crachá"} +
                   content(0);
        // The stay follows from the frozen clock: from 08:15 to 10:30 is 2 h 15 min. The blank in
        // the phone number is a no-break space, written as an escape because it looks like an
        // ordinary one.
        QTest::newRow("main window, one visitor")
            << Scene::MainWithVisitor
            << sidebarTop +
                   QStringList{
                       "label with a picture",
                       "label: <b>Nome:</b> Visitante 1  |  <b>Tel:</b> (11)\u00a090000-0001",
                       "label: <b>Veículo:</b> Modelo 1 (ABC1D01)",
                       "label: <b>Entrada:</b> 2026-12-30 08:15:00",
                       "label: <b>No local há:</b> 2 h 15 min",
                       "button: 🚪 Registrar Saída",
                       "button: 🖨️ Imprimir Crachá"} +
                   content(1) +
                   QStringList{"row 0 edit button: Editar", "row 0 delete button: Excluir"};
        QTest::newRow("registration, new")
            << Scene::RegistrationNew
            << QStringList{"title: Novo Cadastro de Visitante", "label: Aguardando\nCâmera...",
                           "button: 📸 Capturar Foto"} +
                   formLabels;
        QTest::newRow("registration, edit")
            << Scene::RegistrationEdit
            << QStringList{"title: Atualizar Cadastro de Visitante", "label with a picture",
                           "button: 🔄 Refazer Foto"} +
                   formLabels;
        // Only the headers of the table are expected. The accounts it lists are not collected.
        QTest::newRow("operators")
            << Scene::Operators
            << QStringList{"title: Operadores",
                           "label: 👥 Operadores",
                           "label: As contas de acesso ao sistema. Cada operador entra com o seu "
                           "próprio login.",
                           "header: Nome",
                           "header: Login",
                           "header: Perfil",
                           "header: Ativo",
                           "button: ➕ Novo Operador",
                           "button: ✏️ Editar",
                           "button: 🔑 Definir Senha",
                           "button: ⛔ Desativar",
                           "button: Fechar"};
        QTest::newRow("new operator")
            << Scene::OperatorNew
            << QStringList{"title: Novo Operador",
                           "label: ➕ Novo Operador",
                           "label: No primeiro acesso o operador terá de trocar a senha inicial. A "
                           "senha precisa ter pelo menos 10 caracteres, ser diferente do login e "
                           "não estar entre as mais usadas.",
                           "label: Nome:",
                           "label: Login:",
                           "label: Perfil:",
                           "label: Senha inicial:",
                           "label: Repita a senha:"} +
                   formButtons;
        // Unlike the form for a new operator, this one has no explanation and no password fields.
        QTest::newRow("edit operator")
            << Scene::OperatorEdit
            << QStringList{"title: Editar Operador", "label: ✏️ Editar Operador",
                           "label: Nome:", "label: Login:", "label: Perfil:"} +
                   formButtons;
        QTest::newRow("own password")
            << Scene::PasswordChange
            << QStringList{"title: Alterar Senha",    "label: 🔑 Alterar Senha",
                           "label: " + passwordRules, "label: Senha atual:",
                           "label: Nova senha:",      "label: Repita a nova senha:"} +
                   formButtons;
        QTest::newRow("password at the first login")
            << Scene::PasswordForced
            << QStringList{"title: Alterar Senha",
                           "label: 🔑 Alterar Senha",
                           "label: Sua senha foi definida por outra pessoa. Escolha uma nova senha "
                           "para continuar.\n" +
                               passwordRules,
                           "label: Senha atual:",
                           "label: Nova senha:",
                           "label: Repita a nova senha:"} +
                   formButtons;
        // The login in the heading is the one the test passes to the dialog. There is no line for
        // a current password, unlike in the two scenes above.
        QTest::newRow("password set by an administrator")
            << Scene::PasswordReset
            << QStringList{"title: Definir Senha", "label: 🔑 Definir Senha de user",
                           "label: O operador terá de trocá-la no próximo acesso.\n" +
                               passwordRules,
                           "label: Nova senha:", "label: Repita a nova senha:"} +
                   formButtons;
        // Date-time fields write no line, so the period is represented only by the caption
        // "Período:" and the word "até".
        QTest::newRow("audit trail")
            << Scene::Audit
            << QStringList{"title: Auditoria",
                           "label: 📜 Auditoria",
                           "label: Quem fez o quê, em qual estação e quando, do mais recente ao "
                           "mais antigo. Selecione um evento para ver os valores antes e depois.",
                           "placeholder: Buscar por login, ação, registro ou texto...",
                           "button: Período:",
                           "label: até",
                           "button: 🔍 Buscar",
                           "header: Data/Hora",
                           "header: Operador",
                           "header: Estação",
                           "header: Ação",
                           "header: Registro",
                           "label: Nenhum evento selecionado",
                           "label: Antes",
                           "label: Depois",
                           "button: 🔒 Verificar Integridade",
                           "button: Verificar Tudo",
                           "button: Exportar Âncora",
                           "button: Verificar com Âncora…",
                           "button: Fechar"};
        QTest::newRow("settings")
            << Scene::Settings
            << QStringList{"title: Configurações",
                           "label: ⚙️ Configurações",
                           "label: Valem para todas as estações. Fotos e dados pessoais de visitas "
                           "mais antigas que o período são apagados de hora em hora; a visita "
                           "fica, com código, datas e status. Com 0, guarda para sempre.",
                           "label: Guardar fotos por (dias)",
                           "label: Guardar dados pessoais por (dias)",
                           "label: Permanência longa a partir de (horas)",
                           "button: Destino obrigatório",
                           "label: Nome do condomínio",
                           "label: Tamanho do crachá",
                           "label: Crachá válido por",
                           "label: Encomenda em atraso após"} +
                   formButtons;
        // The date in the second placeholder is part of the fixed text and does not follow the
        // frozen clock.
        QTest::newRow("data subject")
            << Scene::DataSubject
            << QStringList{"title: Titular de Dados",
                           "label: 🔎 Titular de Dados",
                           "label: Atenda ao pedido de um visitante sobre os seus dados: encontre "
                           "todas as visitas dele e exporte-as para entregar a ele, ou "
                           "anonimize-as. O nome só encontra o nome completo, para que ninguém de "
                           "mesmo primeiro nome apareça.",
                           "label: Buscar por:",
                           "placeholder: Telefone com DDD, como foi cadastrado",
                           "button: 🔍 Buscar",
                           "header: Código",
                           "header: Nome",
                           "header: Telefone",
                           "header: E-mail",
                           "header: Placa",
                           "header: Entrada",
                           "label: Busque pelo telefone, pelo e-mail ou pelo nome completo do "
                           "titular.",
                           "label: Motivo:",
                           "placeholder: Por que anonimizar, por exemplo: pedido do titular em "
                           "04/05/2026",
                           "button: Exportar",
                           "button: Anonimizar",
                           "button: Fechar"};
    }

    void everyTextWordForWord()
    {
        QFETCH(Scene, scene);
        QFETCH(QStringList, texts);
        // Used by the main window with a visitor and by the edit form. It is declared outside the
        // switch, so it outlives the dialog that receives its address. The entry time gives the
        // stay expected above.
        const AccessRecord visitor = RecordBuilder(1, QStringLiteral("2026-12-30 08:15:00"))
                                         .photo(flat({640, 480}, Qt::blue));
        switch (scene) {
        case Scene::Login: {
            // Built but not shown or executed, as are the other dialogs below. The block ends its
            // life before the next row resets the database.
            LoginDialog dialog;
            QCOMPARE(shownTexts(&dialog), texts);
            break;
        }
        case Scene::MainEmpty:
        case Scene::MainWithVisitor: {
            // The row has to be in the database before the window is built, so that the window
            // finds it when it first loads.
            if (scene == Scene::MainWithVisitor)
                TestDatabase::insertRow(visitor, jpegBytes({640, 480}, Qt::blue));
            WindowFixture f;
            // Shown, unlike the dialogs, because the row buttons are found by where the table lays
            // out and paints its cells.
            QVERIFY(f.show());
            QCOMPARE(shownTexts(f.window.get()), texts);
            break;
        }
        case Scene::RegistrationNew: {
            RegistrationDialog dialog;
            QCOMPARE(shownTexts(&dialog), texts);
            break;
        }
        case Scene::RegistrationEdit: {
            // The pointer to a record is what makes this the edit form; the scene above passes
            // none.
            RegistrationDialog dialog(nullptr, &visitor);
            QCOMPARE(shownTexts(&dialog), texts);
            break;
        }
        case Scene::Operators: {
            OperatorsDialog dialog(UserInfo{QStringLiteral("Administrador"),
                                            QStringLiteral("admin"), QStringLiteral("admin")});
            QCOMPARE(shownTexts(&dialog), texts);
            break;
        }
        case Scene::OperatorNew:
        case Scene::OperatorEdit: {
            const Account existing{1,
                                   QStringLiteral("Operador"),
                                   QStringLiteral("user"),
                                   QStringLiteral("comum"),
                                   true,
                                   false};
            // A null account gives the form for a new operator. The values of the existing one
            // appear in no expected line, because field contents are not collected.
            AccountFormDialog dialog(nullptr, {},
                                     scene == Scene::OperatorEdit ? &existing : nullptr);
            QCOMPARE(shownTexts(&dialog), texts);
            break;
        }
        case Scene::PasswordChange:
        case Scene::PasswordForced:
        case Scene::PasswordReset: {
            // The mode alone makes the difference between the three scenes; login and remaining
            // arguments are the same.
            const PasswordDialog::Mode mode =
                scene == Scene::PasswordChange   ? PasswordDialog::Mode::Change
                : scene == Scene::PasswordForced ? PasswordDialog::Mode::ForcedChange
                                                 : PasswordDialog::Mode::Reset;
            PasswordDialog dialog(nullptr, mode, QStringLiteral("user"), {});
            QCOMPARE(shownTexts(&dialog), texts);
            break;
        }
        case Scene::Audit: {
            // An empty trail: nothing selected.
            AuditDialog dialog;
            QCOMPARE(shownTexts(&dialog), texts);
            break;
        }
        case Scene::Settings: {
            SettingsDialog dialog(UserInfo{QStringLiteral("Administrador"), QStringLiteral("admin"),
                                           QStringLiteral("admin")},
                                  {});
            QCOMPARE(shownTexts(&dialog), texts);
            break;
        }
        case Scene::DataSubject: {
            DataSubjectDialog dialog(UserInfo{QStringLiteral("Administrador"),
                                              QStringLiteral("admin"), QStringLiteral("admin")});
            QCOMPARE(shownTexts(&dialog), texts);
            break;
        }
        }
    }
};

// The tests build widgets, so they need the full QApplication that this macro creates. The moc
// file is included below because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestTexts)
#include "tst_texts.moc"
