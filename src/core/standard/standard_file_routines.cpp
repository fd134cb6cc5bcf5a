/*
 * Runs encryption and decryption of a file from a FileInputStream into an AtomicOutputStream. Each
 * run is wrapped in Guarded, which turns every exception into a WorkerResult. Cancellation, format
 * errors, cipher-library errors, other runtime errors and any remaining standard exception each
 * produce their own kind of result. The output is committed only after the cipher routine returns
 * and a final cancellation check passes.
 */
#include "standard_file_routines.h"

#include "atomic_output_stream.h"
#include "file_input_stream.h"

#include "crypto/fileformat/standard_cipher_file.h"
#include "crypto/framework/dcp_errors.h"

#include <exception>
#include <string_view>

namespace vantry::core {

namespace {

std::u16string_view View(const QString& text)
{
    return { reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()) };
}

QString Reason(const std::exception& error)
{
    return QString::fromStdString(error.what());
}

WorkerResult Named(
    const char* verb, const QString& source, crypto::TDCP_cipher& cipher, const std::exception& error)
{
    // Each failure path through here burns the cipher before building its result.
    cipher.Burn();
    return WorkerResult::Failure(
        QStringLiteral("Cannot %1 \"%2\": %3").arg(QLatin1String(verb), source, Reason(error)));
}

// A failure of the format itself (a short file) or of the cipher library names
// the source; file errors already name their file.
template <class Body>
WorkerResult Guarded(
    const char* verb, const QString& source, const QString& target, crypto::TDCP_cipher& cipher, Body body)
{
    try {
        return body();
    } catch (const TransformCancelled&) {
        cipher.Burn();
        return WorkerResult::Cancelled(target);
    } catch (const crypto::StandardFileError& error) {
        return Named(verb, source, cipher, error);
    } catch (const crypto::EDCP_cipher& error) {
        return Named(verb, source, cipher, error);
    } catch (const crypto::EDCP_hash& error) {
        return Named(verb, source, cipher, error);
    } catch (const std::runtime_error& error) {
        cipher.Burn();
        return WorkerResult::Failure(Reason(error));
    } catch (const std::exception& error) {
        return Named(verb, source, cipher, error);
    }
}

AtomicFileWriter::Durability DurabilityOf(const TransformControl& control)
{
    // deferFlush selects the writer's deferred durability in place of flushing at commit.
    return control.deferFlush ? AtomicFileWriter::Durability::Deferred
                              : AtomicFileWriter::Durability::AtCommit;
}

void ThrowIfCancelled(const TransformControl& control)
{
    if (control.Cancelled())
        throw TransformCancelled();
}

} // namespace

WorkerResult EncryptStandardFile(const QString& source, const QString& target, crypto::TDCP_cipher& cipher,
    crypto::TDCP_hash& hash, const QString& password, const ProgressSink& progress,
    crypto::RandomSource* random, const TransformControl& control)
{
    return Guarded("encrypt", source, target, cipher, [&] {
        FileInputStream in(source, progress, control.cancelled);
        AtomicOutputStream out(WritableTargetPath(target), DurabilityOf(control));
        // A caller-supplied random source is used when given. Otherwise a system source lives on
        // the stack for this call.
        if (random != nullptr) {
            crypto::EncryptStandardStream(in, in.Size(), out, cipher, hash, View(password), *random);
        } else {
            crypto::SystemRandomSource system;
            crypto::EncryptStandardStream(in, in.Size(), out, cipher, hash, View(password), system);
        }
        // A stop requested after the last read still discards the output, because Commit has not
        // run.
        ThrowIfCancelled(control);
        out.Commit();
        return WorkerResult::Success(static_cast<std::int64_t>(out.BytesWritten()));
    });
}

WorkerResult DecryptStandardFile(const QString& source, const QString& target, crypto::TDCP_cipher& cipher,
    crypto::TDCP_hash& hash, const QString& password, const ProgressSink& progress,
    const TransformControl& control)
{
    return Guarded("decrypt", source, target, cipher, [&] {
        FileInputStream in(source, progress, control.cancelled);
        AtomicOutputStream out(WritableTargetPath(target), DurabilityOf(control));
        crypto::DecryptStandardStream(in, in.Size(), out, cipher, hash, View(password));
        ThrowIfCancelled(control);
        out.Commit();
        return WorkerResult::Success(static_cast<std::int64_t>(out.BytesWritten()));
    });
}

} // namespace vantry::core
