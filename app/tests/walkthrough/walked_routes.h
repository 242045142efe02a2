// The screens of the shell, the counter, the invoice and product lists,
// contacts, the books, reports, employees and settings, by the path that
// opens each: the route walks of these tests go through all of them.
#pragma once

#include <QStringList>

namespace tamvoria::test {

inline const QStringList& walkedRoutes() {
    static const QStringList routes = {
        QStringLiteral("/"),
        QStringLiteral("/pos"),
        QStringLiteral("/invoices"),
        QStringLiteral("/products"),
        QStringLiteral("/shifts"),
        QStringLiteral("/contacts"),
        QStringLiteral("/contacts/new"),
        QStringLiteral("/debts"),
        QStringLiteral("/accounts"),
        QStringLiteral("/accounts/new"),
        QStringLiteral("/transactions"),
        QStringLiteral("/transactions/new"),
        QStringLiteral("/exchange-rates"),
        QStringLiteral("/reports"),
        QStringLiteral("/daily-summary"),
        QStringLiteral("/employees"),
        QStringLiteral("/employees/new"),
        QStringLiteral("/payroll"),
        QStringLiteral("/settings"),
        QStringLiteral("/settings/audit-log"),
    };
    return routes;
}

} // namespace tamvoria::test
