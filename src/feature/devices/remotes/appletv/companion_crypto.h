#pragma once
// The cryptography of the TV's pairing and sessions, all on OpenSSL 3: the
// ChaCha20-Poly1305 layer of encrypted frames and pairing payloads, HKDF,
// SRP-6a (pair-setup with the PIN), Ed25519 and X25519 (the long-term
// identities and pair-verify), and the pairing credentials.
#include <cstdint>
#include <optional>
#include <utility>

#include <QByteArray>
#include <QString>

typedef struct evp_md_st EVP_MD;

namespace brelo {

// --- primitives ---

// RFC 8439 AEAD: ciphertext followed by the 16-byte tag.
QByteArray chachaPolySeal(const QByteArray& key, const QByteArray& nonce, const QByteArray& aad,
                          const QByteArray& plaintext);
// Raises RemoteError (peer) when the tag does not verify.
QByteArray chachaPolyOpen(const QByteArray& key, const QByteArray& nonce, const QByteArray& aad,
                          const QByteArray& sealed);

// RFC 5869 extract-and-expand with any digest.
QByteArray hkdf(const EVP_MD* md, const QByteArray& salt, const QByteArray& ikm, const QByteArray& info, int length);
// The pairing's HKDF: SHA-512, 32 bytes, salt and info as UTF-8.
QByteArray hkdfExpand(const QString& info, const QString& salt, const QByteArray& ikm);

// Ed25519 from a 32-byte seed.
QByteArray ed25519PublicKey(const QByteArray& seed);
QByteArray ed25519Sign(const QByteArray& seed, const QByteArray& message);
bool ed25519Verify(const QByteArray& publicKey, const QByteArray& message, const QByteArray& signature);
// X25519 (RFC 7748).
QByteArray x25519PublicKey(const QByteArray& privateKey);
QByteArray x25519(const QByteArray& privateKey, const QByteArray& peerPublicKey);

QByteArray secureRandomBytes(int count);
// Every byte pair is combined before the one final test.
bool constantTimeEqual(const QByteArray& a, const QByteArray& b);

// SRP-6a client arithmetic with the group, generator and hash as parameters.
// Values are big-endian byte strings.
class Srp6a {
 public:
  Srp6a(QByteArray modulus, QByteArray generator, const EVP_MD* md);
  // RFC 5054's 3072-bit group, g 5, SHA-512: the TV's parameters.
  static Srp6a pairing();

  QByteArray hash(const QByteArray& data) const;
  // Left-padded to the modulus length (a longer form keeps its last bytes).
  QByteArray pad(const QByteArray& value) const;
  // Minimal big-endian form; 0x00 for zero.
  static QByteArray minimal(const QByteArray& value);
  const QByteArray& modulus() const { return m_n; }
  const QByteArray& generator() const { return m_g; }

  QByteArray k() const;
  QByteArray x(const QByteArray& salt, const QByteArray& identity, const QByteArray& password) const;
  QByteArray verifier(const QByteArray& x) const;
  QByteArray publicA(const QByteArray& a) const;
  QByteArray u(const QByteArray& A, const QByteArray& B) const;
  // (B - k·g^x)^(a + u·x) mod N.
  QByteArray clientS(const QByteArray& B, const QByteArray& x, const QByteArray& a, const QByteArray& u) const;
  // K = H(S), S in its minimal form.
  QByteArray sessionKey(const QByteArray& S) const;
  // H(H(N) xor H(g) ‖ H(I) ‖ salt ‖ A ‖ B ‖ K).
  QByteArray clientProof(const QByteArray& identity, const QByteArray& salt, const QByteArray& A, const QByteArray& B,
                         const QByteArray& K) const;
  // H(A ‖ M1 ‖ K).
  QByteArray serverProof(const QByteArray& A, const QByteArray& M1, const QByteArray& K) const;
  // The private exponent from a seed: seed mod N, 1 when that is 0.
  QByteArray exponentFromSeed(const QByteArray& seed) const;

 private:
  QByteArray m_n;
  QByteArray m_g;
  const EVP_MD* m_md;
};

// --- the AEAD layer ---

class Chacha20Layer {
 public:
  Chacha20Layer(QByteArray outKey, QByteArray inKey) : outKey(std::move(outKey)), inKey(std::move(inKey)) {}
  static Chacha20Layer shared(const QByteArray& key) { return Chacha20Layer(key, key); }

  // The counter nonce (little-endian in bytes 0-7) unless one is given.
  QByteArray encrypt(const QByteArray& plaintext, const QByteArray& aad = {},
                     const std::optional<QByteArray>& nonce = std::nullopt);
  // Short data fails before the counter moves; a bad tag after.
  QByteArray decrypt(const QByteArray& data, const QByteArray& aad = {},
                     const std::optional<QByteArray>& nonce = std::nullopt);
  QByteArray encryptNamed(const QByteArray& plaintext, const QString& label);
  QByteArray decryptNamed(const QByteArray& data, const QString& label);

  static QByteArray _namedNonce(const QString& label);
  static QByteArray counterNonce(quint64 counter);

  QByteArray outKey;
  QByteArray inKey;
  quint64 outCounter = 0;
  quint64 inCounter = 0;
};

// --- credentials ---

// The result of pair-setup and the input of pair-verify. The stored text
// holds the controller's private key: never log or show it.
struct HapCredentials {
  QByteArray ltpk;      // the accessory's long-term public key
  QByteArray ltsk;      // the controller's long-term private key (seed)
  QByteArray atvId;     // the accessory's pairing identifier
  QByteArray clientId;  // the controller's pairing identifier

  QString toStorageString() const;
  // None for empty or malformed text.
  static std::optional<HapCredentials> tryParse(const std::optional<QString>& text);
  static QString hexEncode(const QByteArray& bytes);
  // Raises CompanionFormatError for an odd digit count or a bad digit.
  static QByteArray hexDecode(const QString& text);
};

// --- the pairing steps ---

class SrpAuthHandler {
 public:
  explicit SrpAuthHandler(QByteArray pairingId);

  static QString _randomUuid();

  // New Ed25519 and X25519 key pairs: (Ed25519 public, X25519 public).
  std::pair<QByteArray, QByteArray> initialize();
  // (A, M1) for the accessory's public key and salt.
  std::pair<QByteArray, QByteArray> step2(const QByteArray& serverPublicKey, const QByteArray& salt);
  bool verifyServerProof(const QByteArray& m2) const;
  // The encrypted pair-setup M5 payload.
  QByteArray step3();
  HapCredentials step4(const QByteArray& encryptedM6);
  // The encrypted pair-verify M3 payload.
  QByteArray verify1(const HapCredentials& credentials, const QByteArray& accessoryPublicKey,
                     const QByteArray& encryptedM2);
  // (output key, input key) of the session.
  std::pair<QByteArray, QByteArray> verify2() const;

  const QByteArray& pairingId() const { return m_pairingId; }
  std::optional<QString> pin;

 private:
  QByteArray m_pairingId;
  QByteArray m_edSeed, m_edPublic;
  QByteArray m_xPrivate, m_xPublic;
  QByteArray m_a, m_A, m_K, m_M1;
  QByteArray m_setupKey;
  QByteArray m_sharedSecret;
};

}  // namespace brelo
