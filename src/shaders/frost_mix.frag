#version 440
// The frosted column's last step: a weighted mix of five levels of the blur
// pyramid (level1 at half the size of the area, each next one half of the
// one before; the weights add up to 1), then saturated by `saturation` (1
// keeps the colours; greys stay grey; alpha is kept).

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float weight1;
    float weight2;
    float weight3;
    float weight4;
    float weight5;
    float saturation;
};

layout(binding = 1) uniform sampler2D level1;
layout(binding = 2) uniform sampler2D level2;
layout(binding = 3) uniform sampler2D level3;
layout(binding = 4) uniform sampler2D level4;
layout(binding = 5) uniform sampler2D level5;

void main()
{
    vec4 c = texture(level1, qt_TexCoord0) * weight1 + texture(level2, qt_TexCoord0) * weight2
        + texture(level3, qt_TexCoord0) * weight3 + texture(level4, qt_TexCoord0) * weight4
        + texture(level5, qt_TexCoord0) * weight5;
    // Colours are premultiplied: saturate the straight colour.
    vec3 straight = c.rgb / max(c.a, 1.0 / 256.0);
    float grey = dot(straight, vec3(0.2125, 0.7154, 0.0721));
    straight = clamp(mix(vec3(grey), straight, saturation), 0.0, 1.0);
    fragColor = vec4(straight * c.a, c.a) * qt_Opacity;
}
