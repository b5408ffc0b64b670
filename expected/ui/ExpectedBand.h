#pragma once

#include "expected/ExpectedStore.h"

#include <QFrame>
#include <optional>

class QLabel;
class QPushButton;

// Under the registration form, whether the visitor being typed in is expected: green with the
// authorisation and "Usar Autorização" when one of today's matches, grey when none does, hidden
// while nothing is typed.
class ExpectedBand : public QFrame {
    Q_OBJECT

public:
    explicit ExpectedBand(QWidget *parent = nullptr);

    // The authorisation matched; none for a visitor without one. typed: whether anything of the
    // visitor is typed yet.
    void showMatch(const std::optional<ExpectedStore::Authorisation> &matched, bool typed);
    // The authorisation taken over by the form.
    void showUsed(const ExpectedStore::Authorisation &used);
    // A text of its own in grey (the units and authorisations could not be read).
    void showNote(const QString &text);

    // "✅ Esperado por Ana Souza (Bloco A · 101) — válido até 17:00".
    static QString expectedText(const ExpectedStore::Authorisation &authorisation);

signals:
    void useClicked(const ExpectedStore::Authorisation &authorisation);

private:
    void paint(bool matched);

    QLabel *text = nullptr;
    QPushButton *useButton = nullptr;
    std::optional<ExpectedStore::Authorisation> shown;
};
