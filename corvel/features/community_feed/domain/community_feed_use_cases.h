#pragma once
// The community feature's use cases. The feed has no operations yet; the class holds its place in
// the registry so that the feature's pages can be given it once it has.

namespace corvel {

class CommunityFeedUseCases {};

}  // namespace corvel
