// TCP over IPv4, as the platform's network stack offers it: a service binding that makes one child for each connection.
#pragma once

#include "platform/uefi/Base.h"

struct EFI_SERVICE_BINDING_PROTOCOL {
  EFI_STATUS (*CreateChild)(EFI_SERVICE_BINDING_PROTOCOL* self, EFI_HANDLE* child);
  EFI_STATUS (*DestroyChild)(EFI_SERVICE_BINDING_PROTOCOL* self, EFI_HANDLE child);
};

struct EFI_TCP4_SERVICE_BINDING_PROTOCOL : EFI_SERVICE_BINDING_PROTOCOL {
  static constexpr EFI_GUID Guid = "00720665-67EB-4A99-BAF7-D3C33A1C7CC9"_guid;
};

struct EFI_TCP4_ACCESS_POINT {
  BOOLEAN UseDefaultAddress;
  uint8_t StationAddress[4];
  uint8_t SubnetMask[4];
  uint16_t StationPort;
  uint8_t RemoteAddress[4];
  uint16_t RemotePort;
  BOOLEAN ActiveFlag;
};
static_assert(sizeof(EFI_TCP4_ACCESS_POINT) == 20 && offsetof(EFI_TCP4_ACCESS_POINT, StationPort) == 10 &&
              offsetof(EFI_TCP4_ACCESS_POINT, RemoteAddress) == 12 &&
              offsetof(EFI_TCP4_ACCESS_POINT, ActiveFlag) == 18);

struct EFI_TCP4_CONFIG_DATA {
  uint8_t TypeOfService;
  uint8_t TimeToLive;
  EFI_TCP4_ACCESS_POINT AccessPoint;
  /// Null for the stack's defaults.
  void* ControlOption;
};
static_assert(sizeof(EFI_TCP4_CONFIG_DATA) == 32 && offsetof(EFI_TCP4_CONFIG_DATA, ControlOption) == 24);

/// Completed when the stack has set `Status` and signalled `Event`.
struct EFI_TCP4_COMPLETION_TOKEN {
  EFI_EVENT Event;
  EFI_STATUS Status;
};

struct EFI_TCP4_FRAGMENT_DATA {
  uint32_t FragmentLength;
  void* FragmentBuffer;
};
static_assert(sizeof(EFI_TCP4_FRAGMENT_DATA) == 16);

struct EFI_TCP4_RECEIVE_DATA {
  BOOLEAN UrgentFlag;
  uint32_t DataLength;
  uint32_t FragmentCount;
  EFI_TCP4_FRAGMENT_DATA FragmentTable[1];
};
static_assert(offsetof(EFI_TCP4_RECEIVE_DATA, FragmentTable) == 16);

struct EFI_TCP4_TRANSMIT_DATA {
  BOOLEAN Push;
  BOOLEAN Urgent;
  uint32_t DataLength;
  uint32_t FragmentCount;
  EFI_TCP4_FRAGMENT_DATA FragmentTable[1];
};
static_assert(offsetof(EFI_TCP4_TRANSMIT_DATA, FragmentTable) == 16);

struct EFI_TCP4_IO_TOKEN {
  EFI_TCP4_COMPLETION_TOKEN CompletionToken;
  union {
    EFI_TCP4_RECEIVE_DATA* RxData;
    EFI_TCP4_TRANSMIT_DATA* TxData;
  } Packet;
};

struct EFI_TCP4_CLOSE_TOKEN {
  EFI_TCP4_COMPLETION_TOKEN CompletionToken;
  BOOLEAN AbortOnClose;
};

/// Answered by a receive once the peer has closed its side.
inline constexpr EFI_STATUS EFI_CONNECTION_FIN = static_cast<EFI_STATUS>(EFI_ERROR_BIT | 104);

struct EFI_TCP4_PROTOCOL {
  static constexpr EFI_GUID Guid = "65530BC7-A359-410F-B010-5AADC7EC2B62"_guid;

  EFI_STATUS (*GetModeData)(EFI_TCP4_PROTOCOL* self, void* state, EFI_TCP4_CONFIG_DATA* config, void* ip4Mode,
                            void* mnpConfig, void* snpMode);
  /// Null resets the instance.
  EFI_STATUS (*Configure)(EFI_TCP4_PROTOCOL* self, const EFI_TCP4_CONFIG_DATA* config);
  EFI_STATUS (*Routes)(EFI_TCP4_PROTOCOL* self, BOOLEAN deleteRoute, const uint8_t* subnet, const uint8_t* mask,
                       const uint8_t* gateway);
  EFI_STATUS (*Connect)(EFI_TCP4_PROTOCOL* self, EFI_TCP4_COMPLETION_TOKEN* token);
  EFI_STATUS (*Accept)(EFI_TCP4_PROTOCOL* self, void* token);
  EFI_STATUS (*Transmit)(EFI_TCP4_PROTOCOL* self, EFI_TCP4_IO_TOKEN* token);
  EFI_STATUS (*Receive)(EFI_TCP4_PROTOCOL* self, EFI_TCP4_IO_TOKEN* token);
  EFI_STATUS (*Close)(EFI_TCP4_PROTOCOL* self, EFI_TCP4_CLOSE_TOKEN* token);
  EFI_STATUS (*Cancel)(EFI_TCP4_PROTOCOL* self, EFI_TCP4_COMPLETION_TOKEN* token);
  EFI_STATUS (*Poll)(EFI_TCP4_PROTOCOL* self);
};
