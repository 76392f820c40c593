// cipher encrypt and cipher decrypt: the coordinate column cipher by hand.
#include "Commands.h"
#include "records/CoordinateCipher.h"

namespace veltora::cli {

namespace {

struct CipherOptions {
    std::string keyText;
    std::string text;
};

} // namespace

void addCipherCommand(CLI::App& app, Context& context)
{
    auto* cmd = app.add_subcommand(
        "cipher", "encipher or decipher a coordinate as its column stores it; key texts: QMTX warehouse "
                  "longitude, RNVK warehouse latitude, HLPZ tank longitude, BSEU tank latitude");
    // Exactly one of encrypt or decrypt must follow cipher; CLI11 treats none or both as a usage
    // error.
    cmd->require_subcommand(1);
    // Shared so that the option bindings and both callbacks, which run after this function
    // returns, use the same parsed values.
    auto options = std::make_shared<CipherOptions>();
    auto* encrypt = cmd->add_subcommand("encrypt", "print the upper-case hexadecimal cipher text of TEXT");
    auto* decrypt = cmd->add_subcommand("decrypt", "print the plain text of hexadecimal TEXT "
                                                   "(text that is not hexadecimal is printed unchanged)");
    // Both subcommands bind KEYTEXT and TEXT to the same fields, and only one of them is parsed
    // per run.
    for (auto* sub : {encrypt, decrypt}) {
        sub->add_option("KEYTEXT", options->keyText, "key text of the column")->required();
        sub->add_option("TEXT", options->text, "text to encipher or decipher")->required();
    }
    encrypt->callback([&context, options] {
        // The key text goes through checkColumnKeyText before the cipher call in both directions,
        // so encrypt and decrypt treat key texts alike.
        records::checkColumnKeyText(options->keyText);
        context.out << records::EncryptToHex(options->text, options->keyText) << "\n";
    });
    decrypt->callback([&context, options] {
        records::checkColumnKeyText(options->keyText);
        context.out << records::DecryptFromHex(options->text, options->keyText) << "\n";
    });
}

} // namespace veltora::cli
