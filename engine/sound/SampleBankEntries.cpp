/*
 * Fills the sounds, effects and music tracks of the bank from the attributes of their XML nodes.
 * The effect and music readers run the common sound reader first and then add what is their own.
 * Id and file are looked up as required, through GetIndex. The other attributes are optional: a
 * missing one leaves its field untouched, so the default is whatever the entry held before the
 * call.
 */
#include <algorithm>

#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/XmlNode.h"
#include "engine/sound/SampleBank.h"

// How the entries of a part read their attributes.
namespace Ostrel::Sound {

namespace {

constexpr float FULL_PERCENT = 100.0f;

// Null when the attribute is absent. The result points into the list itself, so it must not
// outlive the list.
const CXMLAttr* FindAttribute(const CXMLAttrList& attributes, const char* name)
{
    const int index = attributes.FindIndex(name);
    return index >= 0 ? &attributes[static_cast<size_t>(index)] : nullptr;
}

const CString& GetRequired(const CXMLAttrList& attributes, const char* name)
{
    return attributes[static_cast<size_t>(attributes.GetIndex(name))].value;
}

// Scaling happens only together with parsing: when the attribute is missing, the value keeps its
// default unscaled, so the default of a percent field has to be given already scaled.
void ReadValueList(const CXMLAttrList& attributes, const char* name, CRandomizedValue& value, bool percent)
{
    if (const CXMLAttr* attribute = FindAttribute(attributes, name)) {
        value.Parse(attribute->value.c_str());
        if (percent) {
            value.ScalePercent();
        }
    }
}

void ReadFloat(const CXMLAttrList& attributes, const char* name, float& value)
{
    if (const CXMLAttr* attribute = FindAttribute(attributes, name)) {
        value = attribute->GetFloatValue();
    }
}

} // namespace

void CSampleBank::CSampleBankSound::ReadAttributes(const CXMLNode& node)
{
    const CXMLAttrList& attributes = node.GetAttributes();
    id = GetRequired(attributes, "id");
    file = GetRequired(attributes, "file");
    ReadValueList(attributes, "delay", delay, false);
    ReadValueList(attributes, "post_delay", postDelay, false);
    ReadValueList(attributes, "volume", volume, true);
    // The presence check comes first so that GetBoolValue runs only for an attribute that is
    // there, and the default survives otherwise.
    if (FindAttribute(attributes, "loop") != nullptr) {
        loop = attributes.GetBoolValue("loop");
    }
}

void CSampleBank::CSampleBankFX::ReadAttributes(const CXMLNode& node)
{
    // Has to come first: the exception and the warning below name the entry by the id read here.
    CSampleBankSound::ReadAttributes(node);
    const CXMLAttrList& attributes = node.GetAttributes();
    const CXMLAttr* fadeVolume = FindAttribute(attributes, "music_fade_volume");
    const CXMLAttr* fadeDepth = FindAttribute(attributes, "music_fade_depth");
    // Both attributes set the same field, one as the volume that is left and the other as the
    // amount taken away, so an entry may give only one of them.
    if (fadeVolume != nullptr && fadeDepth != nullptr) {
        ThrowException("Music fade depth wrong Defined at (ID='%s')", id.c_str());
    }
    if (fadeVolume != nullptr) {
        // A fade volume of 30 is stored as a depth of 70, while a fade depth of 70 is stored as it
        // stands.
        musicFadeDepth = FULL_PERCENT - fadeVolume->GetFloatValue();
    } else if (fadeDepth != nullptr) {
        musicFadeDepth = fadeDepth->GetFloatValue();
    }
    if (const CXMLAttr* attribute = FindAttribute(attributes, "channels")) {
        channels = attribute->GetIntValue();
        // Every play has a device buffer of its own: a count from the file must stay sensible.
        if (channels > MAX_EFFECT_CHANNELS) {
            LogError("WARNING: Sound FX '%s': %d channels asked, %d used", id.c_str(), channels, MAX_EFFECT_CHANNELS);
            channels = MAX_EFFECT_CHANNELS;
        }
    }
    ReadValueList(attributes, "pan", pan, true);
    ReadFloat(attributes, "music_fade_duration", musicFadeDuration);
    ReadFloat(attributes, "music_fade_out_duration", musicFadeOutDuration);
    ReadFloat(attributes, "music_fade_in_duration", musicFadeInDuration);
}

void CSampleBank::CSampleBankMusic::ReadAttributes(const CXMLNode& node)
{
    CSampleBankSound::ReadAttributes(node);
    const CXMLAttrList& attributes = node.GetAttributes();
    if (FindAttribute(attributes, "preload") != nullptr) {
        preload = attributes.GetBoolValue("preload");
    }
}

} // namespace Ostrel::Sound
