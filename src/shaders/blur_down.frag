#version 440
// One step down a blur pyramid: drawn at half the size of `source`, each
// pixel the mean of four taps about one output texel away (`texelStep`, in
// texture coordinates), turned so that successive steps do not line up on
// the pixel grid. Steps run one after another over halving copies; the
// frosted column mixes several of them (frost_mix.frag).

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 texelStep;
};

layout(binding = 1) uniform sampler2D source;

void main()
{
    vec2 s = texelStep;
    vec4 sum = texture(source, qt_TexCoord0 + vec2(s.x, 0.36 * s.y))
        + texture(source, qt_TexCoord0 + vec2(0.36 * s.x, -s.y))
        + texture(source, qt_TexCoord0 + vec2(-0.36 * s.x, s.y))
        + texture(source, qt_TexCoord0 + vec2(-s.x, -0.36 * s.y));
    fragColor = sum * (0.25 * qt_Opacity);
}
