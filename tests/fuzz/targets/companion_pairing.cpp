// The Apple TV's pair-setup and pair-verify replies (TLV8 parts of the
// input, two-byte lengths: M2, M4, M6, pair-verify M2) through the pairing steps, and a
// stored credential text.
#include <stdexcept>

#include "feature/devices/remotes/appletv/companion_crypto.h"
#include "feature/devices/remotes/appletv/hap_tlv8.h"
#include "feature/devices/remotes/appletv/opack.h"
#include "feature/devices/remotes/remote_error_text.h"
#include "fuzz/fuzz_target.h"

namespace fuzz_companion_pairing {

brelo::HapTlvMap readTlv(const QByteArray& bytes) {
  try {
    return brelo::HapTlv::read(bytes);
  } catch (const brelo::CompanionFormatError&) {
    return {};
  }
}

}  // namespace fuzz_companion_pairing

BRELO_FUZZ_TARGET(companion_pairing) {
  namespace tag = brelo::HapTlvTag;
  const QList<QByteArray> replies = brelo::fuzz::chunks(data, size, 5, 2);
  (void)brelo::HapCredentials::tryParse(QString::fromLatin1(replies.value(4)));
  const brelo::HapTlvMap m2 = fuzz_companion_pairing::readTlv(replies.value(0));
  const brelo::HapTlvMap m4 = fuzz_companion_pairing::readTlv(replies.value(1));
  const brelo::HapTlvMap m6 = fuzz_companion_pairing::readTlv(replies.value(2));
  const brelo::HapTlvMap pv2 = fuzz_companion_pairing::readTlv(replies.value(3));
  brelo::SrpAuthHandler handler(QByteArrayLiteral("fuzz-pairing-id"));
  handler.pin = QStringLiteral("1234");
  (void)handler.initialize();
  try {
    (void)handler.step2(m2.value(tag::publicKey).value_or(QByteArray()), m2.value(tag::salt).value_or(QByteArray()));
    if (handler.verifyServerProof(m4.value(tag::proof).value_or(QByteArray()))) {
      (void)handler.step3();
      (void)handler.step4(m6.value(tag::encryptedData).value_or(QByteArray()));
    }
  } catch (const brelo::RemoteError&) {
  }
  brelo::HapCredentials credentials;
  credentials.ltpk = QByteArray(32, '\x01');
  credentials.ltsk = QByteArray(32, '\x02');
  credentials.atvId = QByteArrayLiteral("fuzz-atv");
  credentials.clientId = QByteArrayLiteral("fuzz-client");
  try {
    (void)handler.verify1(credentials, pv2.value(tag::publicKey).value_or(QByteArray()),
                          pv2.value(tag::encryptedData).value_or(QByteArray()));
    (void)handler.verify2();
  } catch (const brelo::RemoteError&) {
  }
}
