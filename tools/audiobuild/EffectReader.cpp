/*
 * Turns an effect's text into an Effect by splitting it into statements and handling them in file
 * order. The keyword picks a table from setting names to struct members, and SourceText::apply
 * fills the struct through that table, so a new setting needs a field and a table row. Layers and
 * notes are appended as they come, and notes are also assigned to channels. Reading stops at the
 * first error, which can leave the output partly filled.
 */
#include "audiobuild/EffectReader.h"

#include <map>

namespace {

using L = SynthLayer;

// The map is built on the first call and shared afterwards. One member-pointer type covers the
// table, so every setting here must be a double; the wave is missing because it is given as a
// word, not as a setting.
const std::map<std::string, double SynthLayer::*>& layerTable() {
    static const std::map<std::string, double L::*> table{
        {"at", &L::at},           {"freq", &L::freq},       {"to", &L::to},         {"sweep", &L::sweep},
        {"vibrato", &L::vibrato}, {"depth", &L::depth},     {"fm", &L::fm},         {"index", &L::index},
        {"attack", &L::attack},   {"hold", &L::hold},       {"decay", &L::decay},   {"gain", &L::gain},
        {"lp", &L::lp},           {"lpto", &L::lpto},       {"hp", &L::hp},         {"hpto", &L::hpto},
        {"bp", &L::bp},           {"bpto", &L::bpto},       {"q", &L::q},           {"repeat", &L::repeat},
        {"every", &L::every},     {"stretch", &L::stretch}, {"jitter", &L::jitter}, {"vary", &L::vary},
        {"spread", &L::spread},   {"step", &L::step},       {"swell", &L::swell},   {"fadeout", &L::fadeout},
        {"seed", &L::seed}};
    return table;
}

// Even the loop switch is a double, to fit the table type. The layer, channel and note lists have
// no row, since they grow from their own statements.
const std::map<std::string, double Effect::*>& effectTable() {
    static const std::map<std::string, double Effect::*> table{
        {"length", &Effect::length}, {"fade", &Effect::fade}, {"loop", &Effect::loop},    {"level", &Effect::level},
        {"font", &Effect::font},     {"room", &Effect::room}, {"reverb", &Effect::reverb}};
    return table;
}

// Settings of one note statement before they are split between a channel and a note. Whole numbers
// are held as doubles for the table's sake and cut to int on use. The defaults stand for settings
// left out.
struct NoteLine {
    double at = 0, program = 0, bank = 0, key = 60, velocity = 100, length = 0.5, volume = 110, reverb = 40;
};

// Bank, program, volume and reverb decide the note's channel; the others go into the note itself.
const std::map<std::string, double NoteLine::*>& noteTable() {
    static const std::map<std::string, double NoteLine::*> table{
        {"at", &NoteLine::at},         {"program", &NoteLine::program},   {"bank", &NoteLine::bank},
        {"key", &NoteLine::key},       {"velocity", &NoteLine::velocity}, {"length", &NoteLine::length},
        {"volume", &NoteLine::volume}, {"reverb", &NoteLine::reverb}};
    return table;
}

// Noise is left out because it has its own keyword, so "tone noise" is refused.
const std::map<std::string, SynthLayer::Wave>& waves() {
    static const std::map<std::string, SynthLayer::Wave> table{
        {"sine", L::Sine}, {"triangle", L::Triangle}, {"square", L::Square}, {"saw", L::Saw}};
    return table;
}

// Notes of one instrument and mix share a channel.
int channelFor(Effect& e, const NoteLine& n) {
    // The values are compared after the same cut to int that is used for storing them. The same
    // program at volumes 110 and 90 takes two channels.
    for (const ChannelSetup& c : e.channels) {
        if (c.bank == int(n.bank) && c.program == int(n.program) && c.volume == int(n.volume) &&
            c.reverb == int(n.reverb)) {
            return c.channel;
        }
    }
    // Channels are only appended, so the next number is the present count.
    const int channel = int(e.channels.size());
    e.channels.push_back(ChannelSetup{channel, int(n.bank), int(n.program), int(n.volume), 64, int(n.reverb), 0});
    return channel;
}

}  // namespace

bool EffectReader::read(const std::string& text, Effect& out, std::string& error) {
    std::vector<Statement> statements;
    if (!SourceText::split(text, statements, error)) return false;
    for (const Statement& s : statements) {
        if (s.keyword == "effect") {
            if (!SourceText::apply(s, effectTable(), out, error)) return false;
        } else if (s.keyword == "tone" || s.keyword == "noise") {
            // A fresh layer for each statement, so no setting carries over from the one before.
            SynthLayer layer;
            if (s.keyword == "noise") {
                layer.wave = L::Noise;
            } else if (s.words.size() != 1 || !waves().count(s.words[0])) {
                error = SourceText::where(s) + "a tone needs one wave: sine, triangle, square or saw";
                return false;
            } else {
                layer.wave = waves().at(s.words[0]);
            }
            if (!SourceText::apply(s, layerTable(), layer, error)) return false;
            out.layers.push_back(layer);
        } else if (s.keyword == "note") {
            NoteLine n;
            if (!SourceText::apply(s, noteTable(), n, error)) return false;
            const int channel = channelFor(out, n);
            // Channels run from 0 to 15. A seventeenth different mix gets number 16 and ends the
            // reading, while further notes on known mixes are still accepted.
            if (channel > 15) {
                error = SourceText::where(s) + "more than 16 instruments";
                return false;
            }
            out.notes.push_back(NoteEvent{n.at, n.length, channel, int(n.key), int(n.velocity)});
        } else {
            error = SourceText::where(s) + "unknown statement " + s.keyword;
            return false;
        }
    }
    // Checked after the loop because the effect statement may stand anywhere. The length starts at
    // 0, so a text without that statement fails here too.
    if (out.length <= 0) error = "the effect has no length";
    return out.length > 0;
}
