// Text of a caught error, whatever its type, for logs and messages.
#include "core/utils/app_errors.h"

namespace tamvoria {

QString errorText(const std::exception& error) {
    if (const auto* own = dynamic_cast<const AppException*>(&error))
        return own->message();
    return QString::fromUtf8(error.what());
}

QString errorText(const std::exception_ptr& error) {
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return errorText(e);
    } catch (const QString& text) {
        return text;
    } catch (const char* text) {
        return QString::fromUtf8(text);
    } catch (...) {
        return {};
    }
}

} // namespace tamvoria
