// How far the person at the keyboard may write. The screens offer each role
// only what it may do; the services refuse the rest once more, before anything
// is written, so that no way around a screen (a route typed in, a window left
// open across a change of profile) writes it.
#pragma once

namespace tamvoria {

class AuditService;

enum class WriteRights {
    all,
    // The counter's: sales and returns. No purchase, no stock movement of its
    // own and nothing owed to suppliers.
    sales,
};

// The rights of whoever the audit service records as acting; all without one
// (the program's own work, and tests).
WriteRights writeRightsOf(const AuditService* actor);
// Raises the refusal (AppException, one sentence for the user) when the rights
// are the counter's.
void requireStockAndPayablesRights(WriteRights rights);

} // namespace tamvoria
