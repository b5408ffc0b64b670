#pragma once

#include <QJsonObject>
#include <QSqlDatabase>
#include <QString>

class AuditedTransaction;

// The settings that every desk shares, kept in the table Configuracoes (chave, valor): how long
// photos and personal data are kept, and from how many hours a visit counts as a long stay.
namespace DeskSettings {

constexpr int defaultOverstayHours = 8;
constexpr int maxDays = 36500;
constexpr int maxOverstayHours = 720;

inline const QString photoDaysKey = QStringLiteral("retencao_fotos_dias");
inline const QString dataDaysKey = QStringLiteral("retencao_dados_dias");
inline const QString overstayHoursKey = QStringLiteral("permanencia_longa_horas");

struct Values {
    int photoDays = 0; // 0 keeps the photos for ever
    int dataDays = 0;  // 0 keeps the personal data for ever
    int overstayHours = defaultOverstayHours;

    bool samePeriods(const Values &other) const
    {
        return photoDays == other.photoDays && dataDays == other.dataDays;
    }
    bool operator==(const Values &other) const
    {
        return samePeriods(other) && overstayHours == other.overstayHours;
    }
    bool operator!=(const Values &other) const { return !(*this == other); }
};

// The values stored, each missing or unreadable one at its default (a period at 0, the threshold
// at fileOverstayHours()). ok is false, with the server's text in error, when the read failed.
Values load(QSqlDatabase db = QSqlDatabase::database(), bool *ok = nullptr,
            QString *error = nullptr);

// Stores the three values inside the caller's transaction.
bool save(AuditedTransaction &tx, const Values &values);

// The long-stay threshold of the records table's status colours, in hours: Configuracoes when it
// holds one, otherwise fileOverstayHours(). One read of the server per call: read it once per
// load of the records, not per row.
int overstayHours();

// The threshold's first value, before an administrator sets one: the settings file's
// desk/overstay_hours (or ZANDREL_OVERSTAY_HOURS), otherwise 8.
int fileOverstayHours();

// As the audit trail stores them, by their keys.
QJsonObject toJson(const Values &values);

} // namespace DeskSettings
