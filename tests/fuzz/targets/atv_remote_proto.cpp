// Android TV remote messages: varint-length frames cut from a stream, each
// decoded into its fields (nested messages too). A malformed frame raises
// WireFormatError, which ends the connection.
#include <stdexcept>

#include "feature/devices/remotes/atv/atv_remote_proto.h"
#include "feature/devices/remotes/common/wire_errors.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(atv_remote_proto) {
  const QByteArray stream = brelo::fuzz::bytes(data, size);
  qsizetype pos = 0;
  try {
    for (int i = 0; i < 64 && pos < stream.size(); ++i) {
      const std::optional<quint64> length = brelo::AtvRemoteProto::readVarint(stream, pos);
      if (!length || *length > quint64(stream.size() - pos)) break;
      const QByteArray message = stream.mid(pos, qsizetype(*length));
      pos += qsizetype(*length);
      const brelo::AtvProtoFields fields = brelo::AtvRemoteProto::decode(message);
      (void)brelo::AtvRemoteProto::intOf(fields, 1);
      for (const brelo::AtvProtoField& field : fields)
        if (field.bytesValue()) (void)brelo::AtvRemoteProto::decode(*field.bytesValue());
    }
  } catch (const brelo::WireFormatError&) {
  }
}
