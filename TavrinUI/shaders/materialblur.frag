#version 440
// The blur of a material, drawn at the small size of its copy of what lies
// behind: a 5 x 5 tent of linear taps.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 texel;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int y = -2; y <= 2; ++y) {
        for (int x = -2; x <= 2; ++x) {
            float w = float(3 - abs(x)) * float(3 - abs(y));
            sum += texture(source, qt_TexCoord0 + vec2(float(x), float(y)) * texel * 1.5) * w;
            total += w;
        }
    }
    fragColor = sum / total;
}
