/*
 * Answers country queries from one record: the override if set, else one built from the host
 * locale on first use and kept. DosGetCtryInfo checks its arguments, the forced failure and the
 * requested country before copying that record out.
 */
#include "nls/country.h"

#include <cstring>

#include "nls/locale_formats.h"

namespace pm {

const COUNTRYINFO& Country::info() {
    if (override_)
        return *override_;
    if (!host_) {
        // Later changes to the locale variables have no effect, since the result is cached. An
        // unreadable locale falls back to "C".
        LocaleFormats f;
        if (!read_locale_formats(time_locale_name(), f))
            read_locale_formats("C", f);
        host_ = country_info_from(f);
    }
    return *host_;
}

}  // namespace pm

using namespace pm;

extern "C" {

USHORT APIENTRY DosGetCtryInfo(USHORT cbBuf, PCOUNTRYCODE pctryc, PCOUNTRYINFO pctryi,
                               PUSHORT pcbCtryInfo) {
    Country& country = svc<Country>();
    if (!pctryi || !pcbCtryInfo)
        return ERROR_INVALID_PARAMETER;
    if (country.failing())
        return ERROR_NLS_NO_COUNTRY_FILE;
    const COUNTRYINFO& ci = country.info();
    // Country 0 is the current one; the host knows no other.
    if (pctryc && pctryc->country != 0 && pctryc->country != ci.country) {
        return ERROR_NLS_NO_COUNTRY_FILE;
    }
    // A short buffer gets the leading cbBuf bytes and still NO_ERROR; the reported length is the
    // number of bytes copied.
    const USHORT len = cbBuf < sizeof ci ? cbBuf : static_cast<USHORT>(sizeof ci);
    std::memcpy(pctryi, &ci, len);
    *pcbCtryInfo = len;
    return NO_ERROR;
}

}  // extern "C"
