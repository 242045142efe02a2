// What a business type switches on: the extra product fields the product
// screens show, the unit presets offered for products, the extra screens, and
// the product categories the setup wizard creates for a new company.
#pragma once

#include "core/business/business_type.h"

#include <QStringList>

#include <vector>

namespace tamvoria {

enum class ExtraField { expiryDate, batchNumber, dosageForm, weight, size, color, partNumber, vehicleModel };

// expiryReport: the expiry report destination; insuranceClaimsReport: every
// insurance part (claims screen, invoice and checkout sections, insurer
// contacts, dashboard action, "insured only" filter); dashboardExpiryAlert.
enum class ExtraScreen { expiryReport, insuranceClaimsReport, dashboardExpiryAlert };

// The product column that holds an extra field's value.
enum class ProductColumn { expiryDate, batchNumber, extraField1, extraField2 };

struct ExtraFieldInfo {
    QString label;
    QString hint;
    ProductColumn column;
};

const ExtraFieldInfo& extraFieldInfo(ExtraField field);

struct UnitPreset {
    QString label; // Arabic unit name shown
    QString code;  // unit code stored with the product

    bool operator==(const UnitPreset&) const = default;
};

struct BusinessProfile {
    BusinessType type = BusinessType::general;
    std::vector<ExtraField> extraFields; // in display order
    std::vector<UnitPreset> unitPresets; // in display order
    std::vector<ExtraScreen> extraScreens;

    bool hasField(ExtraField field) const;
    bool hasScreen(ExtraScreen screen) const;
    // The Arabic label of a unit code: the business type's own preset, else
    // the shared unit labels; never the code of a known unit.
    QString unitLabel(const QString& code) const;
};

const BusinessProfile& businessProfileFor(BusinessType type);

struct CategoryPresets {
    // The categories a new company of this type starts with; none for a general shop.
    static const QStringList& forType(BusinessType type);
};

} // namespace tamvoria
