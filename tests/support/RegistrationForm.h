#pragma once

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The dialog's widgets, found the way the operator sees them: fields by the label of their row.
struct Form {
    explicit Form(QWidget *dialog)
    {
        const auto *columns = dialog->layout();
        const auto *left = columns->itemAt(0)->layout();
        preview = qobject_cast<QLabel *>(left->itemAt(0)->widget());
        capture = qobject_cast<QPushButton *>(left->itemAt(1)->widget());
        const auto *grid = dialog->findChild<QGridLayout *>();
        for (int row = 0; grid && row < grid->rowCount(); ++row) {
            const QLayoutItem *label = grid->itemAtPosition(row, 0);
            const QLayoutItem *field = grid->itemAtPosition(row, 1);
            if (!label || !field || !qobject_cast<QLabel *>(label->widget()))
                continue;
            const QString caption = qobject_cast<QLabel *>(label->widget())->text();
            QWidget *widget = field->widget();
            if (caption == QLatin1String("Nome Completo:"))
                name = qobject_cast<QLineEdit *>(widget);
            else if (caption == QLatin1String("Telefone:"))
                phone = qobject_cast<QLineEdit *>(widget);
            else if (caption == QLatin1String("E-mail:"))
                email = qobject_cast<QLineEdit *>(widget);
            else if (caption == QStringLiteral("Placa do Veículo:"))
                plate = qobject_cast<QLineEdit *>(widget);
            else if (caption == QLatin1String("Modelo:"))
                model = qobject_cast<QLineEdit *>(widget);
            else if (caption == QLatin1String("Data/Hora Entrada:"))
                entry = qobject_cast<QDateTimeEdit *>(widget);
            else if (caption == QStringLiteral("Data/Hora Saída:"))
                exit = qobject_cast<QDateTimeEdit *>(widget);
        }
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->text() == QLatin1String("Cancelar"))
                cancel = button;
            else if (button->text() == QStringLiteral("💾 Salvar Cadastro"))
                save = button;
        }
    }

    bool complete() const
    {
        return preview && capture && name && phone && email && plate && model && entry && exit &&
               cancel && save;
    }

    QLabel *preview = nullptr;
    QPushButton *capture = nullptr;
    QLineEdit *name = nullptr;
    QLineEdit *phone = nullptr;
    QLineEdit *email = nullptr;
    QLineEdit *plate = nullptr;
    QLineEdit *model = nullptr;
    QDateTimeEdit *entry = nullptr;
    QDateTimeEdit *exit = nullptr;
    QPushButton *cancel = nullptr;
    QPushButton *save = nullptr;
};
