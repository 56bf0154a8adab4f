#pragma once
// The device documents of the web configuration server: masking of stored
// secrets on the way out and their restoring on the way back, the request
// body readers and the map of an added device.
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include "common/json_fwd.h"
#include "data/device_item.h"

namespace brelo {
class ProductItem;
}

namespace brelo::web_config {

// What a submitted map may take back from the stored record of its id.
struct StoredDeviceSecrets {
  QString password;
  QString ipaddr;
  QString kxId;
  QString data;
};
using SecretLookup = QHash<int, StoredDeviceSecrets>;
SecretLookup storedSecretsById(const QList<DeviceItem>& devices);

// A copy of a stored map with "password" masked ("***", or "" when none is
// stored) and "has_password" added last; the secret members of "data"
// (pairing keys, credentials, lock hashes) masked as "***".
Json redactDeviceMap(const Json& map);
Json redactedDeviceMaps(const QList<DeviceItem>& devices);

// Drops "has_password"; a masked password (with has_password true) and
// masked data secrets come back from the stored record of the same id only
// while the address and the model id are unchanged; otherwise the password
// becomes "" and masked data secrets are dropped.
Json restoreRedactedPassword(Json map, const SecretLookup& lookup);
Json restoreRedactedPasswordsWithLookup(const Json& maps, const SecretLookup& lookup);

// The "/submit" body as a list of device maps. A form body gives its "data"
// field, form-decoded; any other body is read as JSON as it is. Keys without
// quotes are quoted when the text does not parse otherwise. Raises
// std::runtime_error.
Json parseSubmitBody(const QString& body, bool formBody);
// The same from the body's bytes (valid UTF-8): a JSON body is read from them
// as they are, without a copy as text.
Json parseSubmitBody(const QByteArray& body, bool formBody);

// "k=v&k2=v2" pairs, each split at its first "="; form-decoded for form bodies.
QList<QPair<QString, QString>> parseFieldPairs(const QString& body, bool formBody);

// The start of every added device, and the catalogue fields copied into it.
Json blankDeviceMap(const QString& defaultPassword);
void applyProduct(Json& map, const ProductItem& product);
// The record of an added device's map; raises DeviceItemTypeError.
DeviceItem addedDeviceItem(Json map);

}  // namespace brelo::web_config
