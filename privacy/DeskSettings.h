#pragma once

#include "database/Settings.h"

#include <QJsonObject>
#include <QString>

class AuditedTransaction;
class QSqlQuery;

// The settings that every desk shares, kept in the table Configuracoes (chave, valor): how long
// photos and personal data are kept, and from how many hours a visit counts as a long stay.
namespace DeskSettings {

constexpr int defaultOverstayHours = Settings::defaultOverstayHours;
constexpr int maxDays = 36500;
constexpr int maxOverstayHours = 24 * 365;

inline const QString photoDaysKey = QStringLiteral("retencao_fotos_dias");
inline const QString dataDaysKey = QStringLiteral("retencao_dados_dias");
inline const QString overstayHoursKey = QStringLiteral("permanencia_longa_horas");
inline const QString destinationRequiredKey = QStringLiteral("destino_obrigatorio");
inline const QString condominiumKey = QStringLiteral("nome_condominio");
inline const QString passSizeKey = QStringLiteral("cracha_tamanho");
inline const QString passHoursKey = QStringLiteral("cracha_validade_horas");
inline const QString parcelDaysKey = QStringLiteral("encomenda_atraso_dias");
constexpr int defaultParcelDays = 7;
constexpr int maxPassHours = 24 * 30;

struct Values {
    int photoDays = 0; // 0 keeps the photos for ever
    int dataDays = 0;  // 0 keeps the personal data for ever
    int overstayHours = defaultOverstayHours;
    // Whether a visit must name the unit visited, once the condominium has units.
    bool destinationRequired = true;
    // The visitor's pass: the condominium's name on it, its size (0 an 80 mm thermal roll, 1 a
    // card, 2 A6), and how many hours after the entry it holds (0: to the end of that day).
    QString condominium = QString();
    int passSize = 0;
    int passHours = 0;
    // A parcel waiting longer than this many days is shown as overdue.
    int parcelDays = defaultParcelDays;

    bool keepsForEver() const { return photoDays == 0 && dataDays == 0; }
    bool samePeriods(const Values &other) const
    {
        return photoDays == other.photoDays && dataDays == other.dataDays;
    }
    bool operator==(const Values &other) const
    {
        return samePeriods(other) && overstayHours == other.overstayHours &&
               destinationRequired == other.destinationRequired &&
               condominium == other.condominium && passSize == other.passSize &&
               passHours == other.passHours && parcelDays == other.parcelDays;
    }
    bool operator!=(const Values &other) const { return !(*this == other); }
};

// The values stored, each missing or unreadable one at its default: a period at 0, the threshold
// at the settings file's (Settings::overstayHours). ok is false, with the server's text in
// error, when the read failed; the values are then the defaults.
Values load(bool *ok = nullptr, QString *error = nullptr);
// The same inside the caller's transaction, whose error text tells a failure.
Values load(AuditedTransaction &tx, bool *ok);

// Stores the values inside the caller's transaction.
bool save(AuditedTransaction &tx, const Values &values);

// The long-stay threshold of the records table's status colours, in hours: Configuracoes when it
// holds one, otherwise the settings file's desk/overstay_hours (or ZANDREL_OVERSTAY_HOURS), which
// is so only the first value, otherwise 8. One read of the server per call: read it once, when
// the table is built, not per row.
int overstayHours();

// As the audit trail stores them, by their keys.
QJsonObject toJson(const Values &values);

} // namespace DeskSettings
