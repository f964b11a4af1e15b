/*
 * Turns an entry's editable texts into stored form, with StorableText checking each one as a
 * single line. The four main texts are checked in a fixed order, then each info line. The first
 * refused text stops the conversion and names the field and the reason, and later fields are not
 * checked. Only when every text passes is the PasswordData built from the encoded bytes and the
 * numeric fields as given.
 */
#include "store/EntryFields.h"

#include "store/StorableText.h"

#include <array>
#include <utility>

std::optional<PasswordData> EntryFields::ToEntry(Refusal *refusal) const
{
    const std::array<std::pair<Text, const QString *>, 4> texts = {{{Text::Description, &description},
                                                                     {Text::UserName, &userName},
                                                                     {Text::Password, &password},
                                                                     {Text::ModificationText, &modificationText}}};
    std::array<QByteArray, 4> bytes;
    QString problem;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (!StorableText::Encode(*texts[i].second, StorableText::Field::SingleLine, &bytes[i], &problem)) {
            *refusal = {texts[i].first, problem};
            return std::nullopt;
        }
    }
    // Info lines are encoded one at a time; a refusal reports InfoLines without saying which line
    // failed.
    QList<QByteArray> lines(infoLines.size());
    for (qsizetype i = 0; i < infoLines.size(); ++i) {
        if (!StorableText::Encode(infoLines[i], StorableText::Field::SingleLine, &lines[i], &problem)) {
            *refusal = {Text::InfoLines, problem};
            return std::nullopt;
        }
    }
    return std::make_optional<PasswordData>(bytes[0], bytes[1], bytes[2], bytes[3], expiryDay, reported,
                                            warningPeriod, lines);
}
